// Reads arbitrary bytes as the settings file and runs the start-up's reading of the "Frame" and
// "Calculator" settings over it: whatever the file says, the frame's rectangle lies on the screen,
// every calculator value is in its domain and the memory register is a finite number.
#include "SettingsFile.h"

#include <shell/TolvaApp.h>

#include <calculator/Calculator.h>
#include <platform/profile.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& path = WriteSettingsFile(data, size);
    ProfileStore store(path.c_str());
    SetProfileStore(&store);
    {
        CWinApp app("Tolva2");
        const SIZE screens[] = {{1024, 768}, {800, 600}, {1, 1}};
        for (SIZE screen : screens) {
            FrameSettings fs = ReadFrameSettings(app, screen);
            const CRect& r = fs.rectNormal;
            if (r.left < 0 || r.top < 0 || r.right > screen.cx || r.bottom > screen.cy || r.right <= r.left ||
                r.bottom <= r.top)
                std::abort();
            CalculatorSettings cs = ReadCalculatorSettings(app, screen);
            if (cs.nColor < 0 || cs.nColor >= CALCULATOR_COLORS || (cs.nSize != 0 && cs.nSize != 1) ||
                (cs.nMode != 0 && cs.nMode != 1) || (cs.bShow != 0 && cs.bShow != 1) || !std::isfinite(cs.dMemory))
                std::abort();
            RECT work = {0, 0, screen.cx, screen.cy};
            PlaceCalculator({cs.nLeft, cs.nTop}, 243, 300, FALSE, screen, work);
        }
    }
    SetProfileStore(nullptr);
    return 0;
}
