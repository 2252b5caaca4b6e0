/*
 * Registers itself as the font face service while it lives and clears the registration on
 * destruction.
 */
#include <platform_testing/fake_fonts.h>

namespace platform_testing {

FakeFontFaces::FakeFontFaces() : m_families{"Liberation Mono", "Liberation Sans", "Liberation Serif"}
{
    SetFontFaceService(this);
}

FakeFontFaces::~FakeFontFaces()
{
    SetFontFaceService(nullptr);
}

} // namespace platform_testing
