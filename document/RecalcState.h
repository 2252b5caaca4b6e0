// What a sheet keeps while its lines and tapes recalculate: the chain of lines on the current
// recalculation path (for the circular-reference warning), the once-per-edit warned flag, the
// warning waiting to be shown, and the dependents whose recalculation was put off so that a long
// chain of references never needs a deep stack.
#pragma once

#include <platform/string.h>
#include <platform/types.h>

#include <memory>
#include <vector>

class CSheetLine;

// The chain buffer grows by this many bytes at a time.
constexpr int CIRCULAR_CHAIN_STEP = 64;

struct RecalcState {
    RecalcState() = default;
    ~RecalcState();
    RecalcState(const RecalcState&) = delete;
    RecalcState& operator=(const RecalcState&) = delete;

    // The circular-chain buffer: one entry {column in the low half, line number in the high half}
    // per line whose number is being recalculated, outermost first. When it cannot grow it is
    // freed and records nothing more; detection does not depend on it.
    DWORD* m_pChain = nullptr;
    int m_nChainEntries = 0;
    int m_nChainBytes = 0;
    BOOL m_bChainFailed = FALSE;
    // A circular-reference warning was shown (or is waiting) since the last committed edit.
    BOOL m_bCircularWarned = FALSE;
    // The warning's text, shown once the outermost recalculation has returned.
    BOOL m_bWarningPending = FALSE;
    CString m_strWarning;

    // Handles of the lines on the current path, parallel to the chain but never lost, so that
    // put-off work can stand on the path it was put off from.
    std::vector<DWORD> m_path;
    // Handles of the lines found on a circle during this recalculation: they keep their values.
    std::vector<DWORD> m_circle;
    // Number-field recalculations running now, and recalculation scopes (lines and tapes).
    int m_nDepth = 0;
    int m_nScopes = 0;

    struct Deferred {
        DWORD nHandle;                                   // the dependent to recalculate
        BOOL bRepaint;
        std::shared_ptr<const std::vector<DWORD>> path; // the path it was put off from
    };
    std::vector<Deferred> m_deferred;
};
