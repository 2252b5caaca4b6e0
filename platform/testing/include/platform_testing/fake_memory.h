// Makes chosen allocations of the layer fail, for the out-of-memory paths.
#pragma once

#include <platform/memory.h>

namespace platform_testing {

class FakeMemory final : public MemoryService {
public:
    BOOL AllowAllocation(std::size_t nBytes) override;
    // The next nCount allocations fail.
    void FailNext(int nCount = 1) { FailAfter(0, nCount); }
    // nAllowed allocations succeed, then nCount fail, then all succeed again.
    void FailAfter(int nAllowed, int nCount = 1);
    // Every allocation fails from now on, until Reset.
    void FailAll() { FailAfter(0, -1); }
    void Reset() { FailAfter(0, 0); }
    int Allocations() const { return m_nAllocations; } // asked for, failed ones included
    int Failures() const { return m_nFailures; }

private:
    int m_nAllowBefore = 0;
    int m_nFailCount = 0; // -1: without end
    int m_nAllocations = 0;
    int m_nFailures = 0;
};

} // namespace platform_testing
