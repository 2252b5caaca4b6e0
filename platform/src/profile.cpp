/*
 * Keeps named settings, grouped in sections, in memory and mirrors them to an INI-like text file.
 * Loading parses the file into the section list, the getters read only that list, and the writers
 * turn their value into text and pass it to Set, which rewrites the whole file through Save. Text
 * is held in memory as Windows-1252 and stored as escaped UTF-8. The file's time and size are
 * remembered after each load and save, so that Set can pick up another writer's changes before it
 * overwrites them.
 */
#include <platform/codepage.h>
#include <platform/file.h>
#include <platform/profile.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

ProfileStore* g_pInstalled = nullptr;

// Converts to UTF-8 first and escapes byte by byte, so that no value can break the line structure:
// a line feed becomes \x0a and a backslash is doubled. Names also hide the characters the parser
// splits on, so "a=b" is written as a\x3db when it is a name but left alone when it is a value.
std::string Escape(std::string_view raw, bool bName)
{
    std::string utf8 = Cp1252ToUtf8(CString(raw));
    std::string out;
    for (char ch : utf8) {
        auto b = BYTE(ch);
        if (ch == '\\' ) {
            out += "\\\\";
        } else if (b < 0x20 || b == 0x7F || (bName && (ch == '=' || ch == '[' || ch == ']'))) {
            static const char hex[] = "0123456789abcdef";
            out += "\\x";
            out += hex[b >> 4];
            out += hex[b & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reverses Escape: bytes are gathered as UTF-8 and converted only at the end, because one
// character may span several escapes. A backslash that starts no complete escape is kept as it
// stands.
std::string Unescape(std::string_view text)
{
    std::string utf8;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\') {
            utf8 += '\\';
            ++i;
        } else if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x' && HexDigit(text[i + 2]) >= 0 &&
                   HexDigit(text[i + 3]) >= 0) {
            utf8 += char(HexDigit(text[i + 2]) * 16 + HexDigit(text[i + 3]));
            i += 3;
        } else {
            utf8 += text[i];
        }
    }
    // Settings are C strings, as registry texts are: a NUL ends the value.
    utf8.resize(std::strlen(utf8.c_str()));
    CString raw;
    Utf8ToCp1252(utf8, &raw);
    return raw.str();
}

} // namespace

ProfileStore::ProfileStore(CString path) : m_strPath(std::move(path))
{
    Reload();
}

// A file that cannot be examined counts as unchanged, so the settings in memory survive its
// removal and the next write puts them back.
bool ProfileStore::FileChangedOnDisk() const
{
    struct stat st {};
    if (::stat(m_strPath, &st) != 0)
        return false;
    long long stamp = (long long)st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
    return stamp != m_nFileStamp || (long long)st.st_size != m_nFileSize;
}

void ProfileStore::NoteFileState()
{
    struct stat st {};
    if (::stat(m_strPath, &st) != 0) {
        // No real file has a size of -1, so a file that appears later is seen as changed.
        m_nFileStamp = m_nFileSize = -1;
        return;
    }
    m_nFileStamp = (long long)st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
    m_nFileSize = (long long)st.st_size;
}

void ProfileStore::Reload()
{
    m_sections.clear();
    // The state is taken before reading: if the file changes during the read, the older stamp no
    // longer matches and the next Set loads it again.
    NoteFileState();
    std::ifstream in(m_strPath.str(), std::ios::binary);
    if (!in)
        return;
    std::string line;
    Entries* pCurrent = nullptr;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        if (line[0] == '[') {
            std::size_t close = line.rfind(']');
            if (close == std::string::npos || close == 0)
                continue;
            std::string name = Unescape(std::string_view(line).substr(1, close - 1));
            pCurrent = nullptr;
            // A section that appears twice is merged into its first occurrence, which keeps
            // section names unique in the list.
            for (auto& s : m_sections)
                if (s.first == name)
                    pCurrent = &s.second;
            if (!pCurrent) {
                m_sections.emplace_back(name, Entries());
                pCurrent = &m_sections.back().second;
            }
            continue;
        }
        // The first equals sign splits the line, since those inside names are escaped: a\x3db=c=d
        // gives the name "a=b" and the value "c=d".
        std::size_t eq = line.find('=');
        if (!pCurrent || eq == std::string::npos || eq == 0)
            continue; // a line that is not a setting is passed over, not fatal
        std::string name = Unescape(std::string_view(line).substr(0, eq));
        std::string value = Unescape(std::string_view(line).substr(eq + 1));
        bool replaced = false;
        // For a repeated name the last value wins but keeps the first one's place.
        for (auto& e : *pCurrent)
            if (e.first == name) {
                e.second = value;
                replaced = true;
            }
        if (!replaced)
            pCurrent->emplace_back(std::move(name), std::move(value));
    }
}

// Names are compared exactly, including case. The returned pointer refers into the section list,
// so it must not be kept across a Set or Reload.
const std::string* ProfileStore::Find(LPCTSTR lpszSection, LPCTSTR lpszEntry) const
{
    if (!lpszSection || !lpszEntry)
        return nullptr;
    for (const auto& s : m_sections)
        if (s.first == lpszSection)
            for (const auto& e : s.second)
                if (e.first == lpszEntry)
                    return &e.second;
    return nullptr;
}

UINT ProfileStore::GetInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault) const
{
    const std::string* p = Find(lpszSection, lpszEntry);
    if (!p || p->empty())
        return UINT(nDefault);
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(p->c_str(), &end, 10);
    // The whole text must be a number, and the range spans both signed and unsigned 32-bit values:
    // "-1" and "4294967295" both return 4294967295, while "12x" gives the default.
    if (errno != 0 || *end != '\0' || v < -2147483648LL || v > 4294967295LL)
        return UINT(nDefault);
    return UINT(v);
}

CString ProfileStore::GetString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault) const
{
    const std::string* p = Find(lpszSection, lpszEntry);
    return p ? CString(*p) : CString(lpszDefault);
}

// Decodes two hex digits per byte, so "1f" gives 1 * 16 + 15 = 31. The outputs are cleared first
// and set only on success; the array then belongs to the caller, who frees it with delete[].
BOOL ProfileStore::GetBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, BYTE** ppData, UINT* pBytes) const
{
    if (ppData)
        *ppData = nullptr;
    if (pBytes)
        *pBytes = 0;
    const std::string* p = Find(lpszSection, lpszEntry);
    if (!p || p->size() % 2 != 0 || !ppData || !pBytes)
        return FALSE;
    std::size_t n = p->size() / 2;
    // At least one byte is allocated, so an empty value still returns a non-null array with a
    // count of 0.
    auto* data = new BYTE[n ? n : 1];
    for (std::size_t i = 0; i < n; ++i) {
        int hi = HexDigit((*p)[2 * i]), lo = HexDigit((*p)[2 * i + 1]);
        if (hi < 0 || lo < 0) {
            delete[] data;
            return FALSE;
        }
        data[i] = BYTE(hi * 16 + lo);
    }
    *ppData = data;
    *pBytes = UINT(n);
    return TRUE;
}

// Every change goes through here. A null entry removes the whole section, and a null value removes
// just that entry.
BOOL ProfileStore::Set(LPCTSTR lpszSection, LPCTSTR lpszEntry, const std::string* pValue)
{
    if (!lpszSection)
        return FALSE;
    // Save writes the complete list, so without this reload entries that another process added
    // since the last load would be lost.
    if (FileChangedOnDisk())
        Reload();
    for (auto it = m_sections.begin(); it != m_sections.end(); ++it) {
        if (it->first != lpszSection)
            continue;
        if (!lpszEntry) {
            // Erasing invalidates the iterator, so the loop must be left at once.
            m_sections.erase(it);
            return Save();
        }
        Entries& entries = it->second;
        for (auto e = entries.begin(); e != entries.end(); ++e) {
            if (e->first != lpszEntry)
                continue;
            if (pValue)
                e->second = *pValue;
            else
                entries.erase(e);
            return Save();
        }
        if (pValue)
            entries.emplace_back(lpszEntry, *pValue);
        return Save();
    }
    if (!lpszEntry || !pValue)
        return TRUE; // nothing to remove
    m_sections.emplace_back(lpszSection, Entries{{lpszEntry, *pValue}});
    return Save();
}

BOOL ProfileStore::WriteInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue)
{
    std::string v = std::to_string(nValue);
    return Set(lpszSection, lpszEntry, &v);
}

BOOL ProfileStore::WriteString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue)
{
    // A null value is a removal, unlike an empty string, which is stored as an empty setting.
    if (!lpszValue)
        return Set(lpszSection, lpszEntry, nullptr);
    std::string v = lpszValue;
    return Set(lpszSection, lpszEntry, &v);
}

BOOL ProfileStore::WriteBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, const BYTE* pData, UINT nBytes)
{
    static const char hex[] = "0123456789abcdef";
    std::string v;
    // Null data stores an empty text, which GetBinary reads back as zero bytes.
    for (UINT i = 0; i < nBytes && pData; ++i) {
        v += hex[pData[i] >> 4];
        v += hex[pData[i] & 15];
    }
    return Set(lpszSection, lpszEntry, &v);
}

BOOL ProfileStore::Save()
{
    std::string text;
    for (const auto& s : m_sections) {
        text += "[" + Escape(s.first, true) + "]\n";
        for (const auto& e : s.second)
            text += Escape(e.first, true) + "=" + Escape(e.second, false) + "\n";
        text += "\n";
    }
    // The folder is made on the first write, private to the user as settings folders are.
    std::string path = m_strPath.str();
    // Creates each parent in turn, starting after the root slash: /home/u/app/x.ini tries /home,
    // /home/u and /home/u/app. Results are ignored because existing folders fail here too; a
    // folder that is really missing shows up when the file is opened.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        ::mkdir(path.substr(0, slash).c_str(), 0700);
    try {
        CAtomicFile f;
        if (!f.Open(m_strPath, CFile::modeCreate | CFile::modeWrite))
            return FALSE;
        f.Write(text.data(), UINT(text.size()));
        f.Close();
    } catch (const CFileException&) {
        return FALSE;
    }
    // Records the store's own write, which the next Set would otherwise take for a foreign change.
    NoteFileState();
    return TRUE;
}

CString GetConfigFolder()
{
    // Worked out once per process, so later changes to the environment have no effect. Relative
    // paths in either variable are passed over, with the user database and then /tmp as fallbacks
    // for the home folder.
    static const CString folder = [] {
        const char* xdg = std::getenv("XDG_CONFIG_HOME");
        if (xdg && xdg[0] == '/')
            return CString(xdg);
        const char* home = std::getenv("HOME");
        if (!home || home[0] != '/') {
            struct passwd* pw = ::getpwuid(::getuid());
            home = pw ? pw->pw_dir : "/tmp";
        }
        return CString(std::string(home) + "/.config");
    }();
    return folder;
}

void SetProfileStore(ProfileStore* pStore)
{
    // Only the pointer is kept: a store installed earlier is not deleted, and null uninstalls it.
    g_pInstalled = pStore;
}

ProfileStore* GetInstalledProfileStore()
{
    return g_pInstalled;
}
