#include <calculator/Calculator.h>

// The calculator's face and display are drawn by the calculator window itself; a sheet only
// asks for them to follow its caret and focus.
void CCalculator::DrawCaptionBar(CDC*) {}

void CCalculator::DrawDisplay(CSheetLine*, BOOL) {}
