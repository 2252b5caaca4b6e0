// MessageBeep over a replaceable service: the real one rings the desktop's bell, the tests' one
// counts the beeps.
#pragma once

#include <platform/types.h>

class BeepService {
public:
    virtual ~BeepService() = default;
    virtual void Beep(UINT uType) = 0;
};
// Null puts the desktop's bell back. The caller keeps ownership.
void SetBeepService(BeepService* pService);

// uType (0, MB_ICONEXCLAMATION...) is passed on; Linux has one sound for all of them.
BOOL MessageBeep(UINT uType);
