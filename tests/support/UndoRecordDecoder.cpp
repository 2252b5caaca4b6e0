/*
 * Turns the bytes of one undo record into text that tests can compare. DecodeUndoRecord reads the
 * record's header, looks up a string of field letters for its action code in Layout, and has Field
 * read and print one field per letter. All of them share one RingReader, whose position moves with
 * each read, so fields must be read in stored order and in full, even those that are not printed.
 * Reading past the record's end throws ShortRecord, which DecodeUndoRecord turns into a mark in
 * the text.
 */
#include "UndoRecordDecoder.h"

#include <document/TolvaDoc.h>
#include <document/UndoLog.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace undotest {
namespace {

struct ShortRecord : std::runtime_error {
    ShortRecord() : std::runtime_error("short") {}
};

class RingReader {
public:
    // Both offsets are reduced to the ring's size, so an end equal to the capacity becomes 0. A
    // record may wrap: with a capacity of 65536, start 65530 and end 4, there are 65536 - 65530 +
    // 4 = 10 bytes to read. Equal offsets give nothing to read.
    RingReader(const BYTE* ring, DWORD nCapacity, DWORD nStart, DWORD nEnd)
        : m_ring(ring), m_nCapacity(nCapacity), m_nPos(nStart % nCapacity)
    {
        DWORD s = nStart % nCapacity, e = nEnd % nCapacity;
        m_nLeft = e >= s ? e - s : nCapacity - s + e;
    }
    DWORD Left() const { return m_nLeft; }
    BYTE B()
    {
        // Every other read goes through here, so this one check keeps them all inside the record,
        // even when a damaged length asks for far more.
        if (m_nLeft == 0)
            throw ShortRecord();
        BYTE b = m_ring[m_nPos];
        m_nPos = (m_nPos + 1) % m_nCapacity;
        --m_nLeft;
        return b;
    }
    // The low byte is taken in its own statement because C++ does not fix the order in which the
    // operands of | are evaluated. D does the same with its low word.
    WORD W() { WORD lo = B(); return WORD(lo | (B() << 8)); }
    DWORD D() { DWORD lo = W(); return lo | (DWORD(W()) << 16); }
    double F()
    {
        unsigned long long u = 0;
        for (int i = 0; i < 8; ++i)
            u |= (unsigned long long)B() << (8 * i);
        double d;
        // The bytes are assembled low byte first, then copied, as reading an integer through a
        // double pointer would be undefined.
        std::memcpy(&d, &u, 8);
        return d;
    }
    // The length takes one byte, or after 0xFF a word, or after 0xFFFF a double word. A text of
    // 300 characters starts with FF 2C 01.
    std::string T()
    {
        DWORD n = B();
        if (n == 0xFF) {
            n = W();
            if (n == 0xFFFF)
                n = D();
        }
        std::string s;
        for (DWORD i = 0; i < n; ++i)
            s.push_back(char(B()));
        return s;
    }

private:
    const BYTE* m_ring;
    DWORD m_nCapacity;
    DWORD m_nPos;
    DWORD m_nLeft;
};

std::string Num(unsigned long v)
{
    return std::to_string(v);
}

std::string Words(RingReader& r, const char* name, int n)
{
    std::string s = std::string(name) + "(";
    for (int i = 0; i < n; ++i) {
        if (i)
            s += ",";
        s += Num(r.W());
    }
    return s + ")";
}

std::string Text(RingReader& r) { return "text'" + r.T() + "'"; }

// A line record after its line number: the fields that tell lines apart.
std::string LineBody(RingReader& r, WORD nColumn, SHORT nLine)
{
    // These values are read only to move past them; dropping one would shift everything after it.
    for (int i = 0; i < 3; ++i)
        r.D();
    r.B();
    r.B();
    r.W();
    r.W();
    r.W();
    r.F();
    r.W();
    // Declarators are initialised from left to right, so the number is read first although the
    // operator is printed first.
    std::string num = r.T(), com = r.T(), op = r.T();
    r.T();
    r.T();
    r.T();
    r.D();
    std::string fonts;
    for (int i = 0; i < 3; ++i)
        fonts += (i ? "," : "") + Num(r.W());
    std::string col(1, char('A' + (nColumn >= 1 && nColumn <= 26 ? nColumn - 1 : 25)));
    return col + Num((unsigned long)nLine) + "[op'" + op + "' num'" + num + "' com'" + com + "' fonts(" + fonts + ")]";
}

// Entries run until a position of 0xFFFFFFFF. A position of 0x00010003 prints as "1:3", the high
// word first.
std::string TextList(RingReader& r)
{
    std::string s = "texts[";
    bool first = true;
    for (;;) {
        DWORD pos = r.D();
        if (pos == 0xFFFFFFFF)
            break;
        DWORD to = r.D();
        if (!first)
            s += " ";
        first = false;
        std::string text = r.T();
        s += Num(HIWORD(pos)) + ":" + Num(LOWORD(pos)) + "->" + Num(HIWORD(to)) + ":" + Num(LOWORD(to)) + "'" + text + "'";
    }
    return s + "]";
}

std::string FontTable(RingReader& r)
{
    std::string s = "fonts[";
    bool first = true;
    for (;;) {
        WORD slot = r.W();
        if (slot == 0xFFFF)
            break;
        WORD pts = r.W();
        DWORD weight = r.D();
        // The three bytes print without a separator, so 1, 0, 0 appears as "100".
        BYTE it = r.B(), ul = r.B(), so = r.B();
        if (!first)
            s += " ";
        first = false;
        std::string face = r.T();
        s += Num(slot) + ":" + face + "," + Num(pts) + "pt," + Num(weight) + "," + Num(it) + Num(ul) + Num(so);
    }
    return s + "]";
}

// Columns of lines until 0xFFFF; bFlag: each line is followed by its DWORD.
std::string ColumnLines(RingReader& r, bool bFlag)
{
    std::string s;
    for (;;) {
        WORD col = r.W();
        if (col == 0xFFFF)
            break;
        for (;;) {
            SHORT line = SHORT(r.W());
            if (line == -1)
                break;
            s += " " + LineBody(r, col, line);
            // bFlag must match how the list was written: a wrong value puts the reader four bytes
            // off after the first line.
            if (bFlag)
                r.D();
        }
    }
    return s;
}

std::string BlockHeader(RingReader& r)
{
    DWORD docNo = r.D(), cut = r.D(), whole = r.D();
    WORD c1 = r.W(), c2 = r.W(), l1 = r.W(), l2 = r.W();
    (void)docNo;
    return "cut=" + Num(cut) + " whole=" + Num(whole) + " cols=" + Num(c1) + "-" + Num(c2) + " lines=" + Num(l1) + "-" + Num(l2);
}

std::string SavedBlock(RingReader& r)
{
    std::string s = "block{" + BlockHeader(r);
    s += ColumnLines(r, true);
    // Each part is read in its own statement: the operands of + are not read in order.
    s += " " + TextList(r);
    s += " " + FontTable(r) + "}";
    return s;
}

std::string Field(RingReader& r, char k, WORD (&last)[2])
{
    switch (k) {
    case 'S': return Words(r, "sel", 8);
    case 'P': return Words(r, "place", 5);
    case 'C': return Words(r, "caret", 4);
    case 'R': return Words(r, "lineref", 4);
    case 'V': return Words(r, "view", 4);
    case 'W': {
        WORD w = r.W();
        last[0] = last[1];
        last[1] = w;
        return "word(" + Num(w) + ")";
    }
    case 'B': return "byte(" + Num(r.B()) + ")";
    case 'D': return "dword(" + Num(r.D()) + ")";
    case 'T': return Text(r);
    // An optional last field: with no bytes left it gives an empty string, which the caller leaves
    // out. A stored empty text still prints as text''.
    case 't': return r.Left() ? Text(r) : std::string();
    case 'F': {
        char buf[64];
        // 17 significant digits tell any two doubles apart; 0.1 prints as 0.10000000000000001.
        std::snprintf(buf, sizeof buf, "value(%.17g)", r.F());
        return buf;
    }
    case 'K': return SavedBlock(r);
    case 'H': {
        std::string s = "header{" + BlockHeader(r);
        return s + " " + TextList(r) + "}";
    }
    case 'L': {
        std::string s = "replaced{" + ColumnLines(r, false);
        s += " " + TextList(r);
        return s + " " + FontTable(r) + "}";
    }
    // Two nested lists, each ended by 0xFFFF. The words 1, 2, 3, 0xFFFF, 0xFFFF print as "columns[
    // 1: 2 3]".
    case 'M': {
        std::string s = "columns[";
        for (;;) {
            WORD col = r.W();
            if (col == 0xFFFF)
                break;
            s += " " + Num(col) + ":";
            for (;;) {
                WORD line = r.W();
                if (line == 0xFFFF)
                    break;
                s += " " + Num(line);
            }
        }
        return s + "]";
    }
    case 'O': {
        // Orders before, one per column from the first to the last (the two words read before
        // the new order).
        std::string s = "orders(";
        int n = int(last[1]) - int(last[0]) + 1;
        for (int i = 0; i < n && i < 26; ++i)
            s += (i ? "," : "") + Num(r.W());
        return s + ")";
    }
    case 'Y': {
        std::string s = "styles[";
        for (;;) {
            WORD col = r.W();
            if (col == 0xFFFF)
                break;
            for (;;) {
                WORD line = r.W();
                if (line == 0xFFFF)
                    break;
                s += " " + Num(col) + ":" + Num(line);
                // Two sets of the same five values follow each line number, 13 bytes apiece,
                // printed as "=" and then "->".
                for (int k2 = 0; k2 < 2; ++k2) {
                    WORD st = r.W();
                    BYTE dec = r.B();
                    WORD cur = r.W();
                    DWORD mask = r.D(), ovr = r.D();
                    s += (k2 ? "->" : "=") + Num(st) + "/" + Num(dec) + "/" + Num(cur) + "/" + Num(mask) + "/" + Num(ovr);
                }
            }
        }
        return s + "]";
    }
    }
    return "?";
}

// Each letter is a case in Field, in the order the fields are stored. A new action code needs its
// string here, and a new letter needs a case there, or it prints "?" and reads nothing.
const char* Layout(WORD code)
{
    switch (code) {
    case UNDO_MOVE_BLOCK: return "SVWWCC";
    case UNDO_MOVE_BLOCK_OVERLAY: return "SVWWLC";
    case UNDO_PASTE_INSERT: return "CHKC";
    case UNDO_LINE_CHANGE:
    case UNDO_INSERT_LINE_BEFORE: return "CCTT";
    case UNDO_DELETE_SELECTED_LINES: return "SKC";
    case UNDO_DELETE_CURRENT_LINE: return "CK";
    case UNDO_PASTE_OVERLAY: return "CKKC";
    case UNDO_DELETE_BLOCK: return "SK";
    case UNDO_TYPE_TEXT:
    case UNDO_TYPE_TEXT_MARKED: return "PTTBt";
    case UNDO_TYPE_OVER_LINES: return "SPTTBt";
    case UNDO_TYPE_NUMBER:
    case UNDO_TYPE_NUMBER_MARKED: return "PTTBWWt";
    case UNDO_TYPE_NUMBER_OVER_LINES: return "SPTTBWWt";
    case UNDO_DROP_TEXT: return "WWWTTt";
    case UNDO_DROP_TEXT_MOVE: return "PWWWTTt";
    case UNDO_COMMENT_LINES:
    case UNDO_CALCULATION_LINES: return "SM";
    case UNDO_FIELD_ORDER: return "SWWWO";
    case UNDO_CHANGE_SIGN: return "S";
    case UNDO_NUMBER_STYLE: return "SY";
    case UNDO_CALC_ACTION_ENTRY:
    case UNDO_CALC_ACTION_FUNCTION: return "CTTBC";
    case UNDO_CALC_ACTION_CLEAR_ENTRY: return "RTT";
    case UNDO_CALC_ACTION_RUNNING_ENTRY: return "WWBBWDTD";
    case UNDO_CALC_ACTION_NEW_LINE: return "CCTTB";
    case UNDO_CALC_ACTION_INSERT_NEXT: return "CTTTT";
    case UNDO_CALC_ACTION_MEMORY_RECALL: return "CTDF";
    case UNDO_CALC_ACTION_MEMORY_NEW_LINE: return "CDF";
    case UNDO_CALC_ACTION_OPERATOR: return "CTTT";
    case UNDO_CALC_ACTION_OPERATOR_LINE: return "CCWTT";
    case UNDO_CALC_ACTION_SET_TEXT: return "CTTD";
    case UNDO_CALC_ACTION_MEMORY_TEXT: return "CTDF";
    }
    return nullptr;
}

} // namespace

std::string DecodeUndoRecord(const CTolvaDoc& doc, DWORD nStart, DWORD nEnd)
{
    if (!doc.m_pUndoBuffer || !doc.m_pUndoFile)
        return "<no log>";
    RingReader r(doc.m_pUndoBuffer, doc.m_pUndoFile->m_nCapacity, nStart, nEnd);
    std::string out;
    try {
        // Every record opens with six bytes: the offset of the record before it, then its action
        // code.
        DWORD prev = r.D();
        WORD code = r.W();
        const char* name = UndoActionName(code);
        out = name ? name : "code" + Num(code);
        out += prev == UNDO_NO_RECORD ? " prev=none" : " prev=" + Num(prev);
        const char* layout = Layout(code);
        // Without a layout the fields cannot be told apart, so the text ends after the header.
        if (!layout)
            return out;
        WORD last[2] = {0, 0};
        for (const char* k = layout; *k; ++k) {
            std::string f = Field(r, *k, last);
            if (!f.empty())
                out += " " + f;
        }
        // Bytes left over mean that the layout and the record disagree; two spare bytes print " <2
        // more>".
        if (r.Left())
            out += " <" + Num(r.Left()) + " more>";
    } catch (const ShortRecord&) {
        // Fields finished earlier stay in the text, while the one being read is lost with its
        // partial string.
        out += " <short>";
    }
    return out;
}

std::string DecodeLastUndoRecord(const CTolvaDoc& doc)
{
    if (doc.m_nUndoLast == UNDO_NO_RECORD)
        return std::string();
    // The last record ends where the next one would begin.
    return DecodeUndoRecord(doc, doc.m_nUndoLast, doc.m_nUndoNext);
}

} // namespace undotest
