// The installed font families chosen by the test; by default the three Liberation families that
// the tests' font configuration offers. Installed on construction, removed on destruction.
#pragma once

#include <platform/font.h>

#include <vector>

namespace platform_testing {

class FakeFontFaces final : public FontFaceService {
public:
    FakeFontFaces();
    ~FakeFontFaces() override;
    FakeFontFaces(const FakeFontFaces&) = delete;
    FakeFontFaces& operator=(const FakeFontFaces&) = delete;

    std::vector<CString> InstalledFamilies() override { return m_families; }
    void Set(std::vector<CString> families) { m_families = std::move(families); }

private:
    std::vector<CString> m_families;
};

} // namespace platform_testing
