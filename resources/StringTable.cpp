// The program's string table, in Windows-1252.
#include <resources/Resources.h>
#include <resources/resource.h>

#include <platform/resources.h>

#include <iterator>

namespace {
const ResourceString kStrings[] = {
    {0, ""},
};
} // namespace

void RegisterTolva2Resources()
{
    RegisterStringTable(kStrings, std::size(kStrings));
}
