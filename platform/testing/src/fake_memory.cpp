/*
 * Counts every request and uses up the allowed successes before the failures: FailAfter(2, 1)
 * gives TRUE, TRUE, FALSE, then TRUE.
 */
#include <platform_testing/fake_memory.h>

namespace platform_testing {

void FakeMemory::FailAfter(int nAllowed, int nCount)
{
    m_nAllowBefore = nAllowed;
    m_nFailCount = nCount;
}

BOOL FakeMemory::AllowAllocation(std::size_t)
{
    ++m_nAllocations;
    if (m_nFailCount == 0)
        return TRUE;
    if (m_nAllowBefore > 0) {
        --m_nAllowBefore;
        return TRUE;
    }
    // A negative count is never lowered, so the failures go on.
    if (m_nFailCount > 0)
        --m_nFailCount;
    ++m_nFailures;
    return FALSE;
}

} // namespace platform_testing
