// Small text helpers shared by the line record, the number display and the evaluator: blanks,
// reference tokens, parentheses, operator codes and the C-locale number forms.
#pragma once

#include <platform/string.h>
#include <platform/types.h>

#include <string>

inline bool IsBlank(char ch) { return ch == ' '; }
inline bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

// Removes the bytes that could open or fake a reference token (1) or end a C text (0).
void StripTokenBytes(CString& str);

// Index just past the item at i: a whole reference token (its mark and four bytes), or one byte.
int SkipItem(const char* p, int i, int nEnd);

// The index of the ")" that closes the "(" at nOpen (tokens skipped), or -1.
int MatchParen(const char* p, int nOpen, int nEnd);

// The operator code of an operator text: blanks around it ignored, symbols compared exactly,
// "ROOT" in any case.
WORD OperatorCode(const CString& strOp);

// The C-locale forms of a value, exactly as printf writes "%-1.*f" and "%-1.*e".
std::string FormatFixed(double v, int nPrecision);
std::string FormatExp(double v, int nPrecision);

// A value as a plain number text that reads back as itself: nDecimals places (or exponent form
// with -1), a leading "-" for negatives, no separators of thousands, the given decimal separator.
CString PlainValueText(double v, int nDecimals, char chDecimal);

// Reads a C-locale number ("-12.5", "1e+05"); FALSE when the text is not one whole number.
bool ReadCNumber(const std::string& s, double& v);
