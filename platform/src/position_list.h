// Iteration over the layer's object lists by POSITION: a position is the index of the next entry
// plus one, so that null can end the iteration.
#pragma once

#include <platform/types.h>

#include <cstdint>
#include <vector>

template <class T>
POSITION FirstPosition(const std::vector<T*>& list)
{
    return list.empty() ? nullptr : reinterpret_cast<POSITION>(std::uintptr_t(1));
}

// The entry at rPos, stepping rPos on; null (and rPos null) past the end or on a stale position.
template <class T>
T* NextAtPosition(const std::vector<T*>& list, POSITION& rPos)
{
    auto index = reinterpret_cast<std::uintptr_t>(rPos);
    if (index == 0 || index > list.size()) {
        rPos = nullptr;
        return nullptr;
    }
    T* p = list[index - 1];
    rPos = index < list.size() ? reinterpret_cast<POSITION>(index + 1) : nullptr;
    return p;
}
