// A requested change of the fonts of some fields: a face, a size and four attributes, each of
// which can be left as it is. The toolbar and the font pages fill it; the sheet applies it field
// by field through its lines.
#pragma once

struct CFontChange {
    static constexpr int UNCHANGED = 2;
    virtual ~CFontChange() = default;
    const char* m_pszFace = nullptr; // null: keep the face
    int m_nPoints = 0;               // 0: keep the size
    int m_nBold = UNCHANGED;         // 0 off (weight 400), 1 on (weight 700), 2 unchanged
    int m_nItalic = UNCHANGED;
    int m_nUnderline = UNCHANGED;
    int m_nStrikeOut = UNCHANGED;
    int m_nDefaultFont = 0; // 1: the sheet's default font again; the rest is then ignored
};
