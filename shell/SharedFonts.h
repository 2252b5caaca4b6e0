// The program-wide font slots: every sheet names its fonts by a slot index 1..64, and each slot
// holds one created font with the line metrics derived from it, counted by the sheets' uses so
// that a font is made once however many fields and sheets use it. Printer slot i is screen slot
// i realised on the printer.
#pragma once

#include <platform/dc.h>
#include <platform/font.h>
#include <platform/types.h>

#include <memory>

class CTolvaApp;

struct SharedFontSlot {
    int m_bFree = 1;
    LOGFONT m_logFont{};
    std::unique_ptr<CFont> m_pFont;
    SHORT m_nPoints = 0;
    SHORT m_nLineHeight = 0;
    SHORT m_nUnderline = 0;
    SHORT m_nPixelHeight = 0;
    SHORT m_nAscent = 0;
    SHORT m_nDescent = 0;
    SHORT m_nBaseline = 0;
    // 32-bit: a font applied to whole columns is named by more fields than 16 bits count.
    int m_nUseCount = 0;
};

// Line height and baseline of a text line set in a font with the metrics given: height H,
// ascent A, descent D, internal leading L, underline thickness t and the white rows under "p" q.
struct SlotLineMetrics {
    int nLineHeight;
    int nBaseline;
};
SlotLineMetrics ComputeSlotLineMetrics(int H, int A, int D, int L, int t, int q);

// Pixels of the font's "_" counted down its middle column, at least 1.
int MeasureUnderlineThickness(CFont* pFont);
// 1 + the completely white pixel rows under the letter "p" in its cell, on a memory context
// compatible with pDC (the screen's when null); 1 when it cannot be measured.
int MeasureFontDescent(CDC* pDC, CFont* pFont);

// The character height -MulDiv(MulDiv(points, dpi, 72), zoom, 100) that every font description
// of a sheet is built with, so that look-ups and creation agree to the pixel.
LONG CharacterHeight(int nPoints, int nDpi, int nZoom);

// A slot found or made for a look-up that nobody then took a use of is freed again, so a
// look-up alone never holds a slot.
void FreeUnusedScreenFont(WORD nSlot);

// The screen or printer slot i of the current application, or nullptr.
SharedFontSlot* ScreenFontSlot(WORD nSlot);
SharedFontSlot* PrintFontSlot(WORD nSlot);

// The context to measure with: the one given, or when no view lends one a screen-compatible
// context at the screen's resolution. The font selected on entry is selected again on exit.
class MeasureContext {
public:
    explicit MeasureContext(CDC* pDC = nullptr);
    ~MeasureContext();
    MeasureContext(const MeasureContext&) = delete;
    MeasureContext& operator=(const MeasureContext&) = delete;
    CDC* operator->() const { return m_pDC; }
    CDC* Get() const { return m_pDC; }

private:
    CDC* m_pDC = nullptr;
    CFont* m_pOldFont = nullptr;
};
