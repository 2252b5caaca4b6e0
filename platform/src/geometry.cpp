/*
 * Does rectangle arithmetic and MulDiv in the Windows manner. The three CRect methods store their
 * result in the object they are called on and return FALSE, with the rectangle zeroed, when
 * nothing is left. They work on local copies, so that object may also be a or b.
 */
#include <platform/types.h>

#include <algorithm>
#include <cstdint>

BOOL CRect::IntersectRect(LPCRECT a, LPCRECT b)
{
    CRect r(std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
            std::min(a->bottom, b->bottom));
    if (r.IsRectEmpty()) {
        SetRectEmpty();
        return FALSE;
    }
    *this = r;
    return TRUE;
}

BOOL CRect::UnionRect(LPCRECT a, LPCRECT b)
{
    CRect ra(*a), rb(*b);
    if (ra.IsRectEmpty()) {
        *this = rb;
    } else if (rb.IsRectEmpty()) {
        *this = ra;
    } else {
        SetRect(std::min(ra.left, rb.left), std::min(ra.top, rb.top), std::max(ra.right, rb.right),
                std::max(ra.bottom, rb.bottom));
    }
    if (IsRectEmpty()) {
        SetRectEmpty();
        return FALSE;
    }
    return TRUE;
}

BOOL CRect::SubtractRect(LPCRECT a, LPCRECT b)
{
    // As Windows: only when b covers a whole side of a does the result shrink.
    CRect r(*a);
    CRect cut;
    if (!cut.IntersectRect(a, b)) {
        *this = r;
        return !r.IsRectEmpty();
    }
    // For example, (0,0,10,10) less (0,0,10,4) gives (0,4,10,10), while (0,3,10,6) only crosses
    // the middle and leaves a whole.
    if (cut.left <= r.left && cut.right >= r.right) {
        if (cut.top <= r.top)
            r.top = std::min(cut.bottom, r.bottom);
        else if (cut.bottom >= r.bottom)
            r.bottom = std::max(cut.top, r.top);
    } else if (cut.top <= r.top && cut.bottom >= r.bottom) {
        if (cut.left <= r.left)
            r.left = std::min(cut.right, r.right);
        else if (cut.right >= r.right)
            r.right = std::max(cut.left, r.left);
    }
    if (r.IsRectEmpty()) {
        SetRectEmpty();
        return FALSE;
    }
    *this = r;
    return TRUE;
}

int MulDiv(int nNumber, int nNumerator, int nDenominator)
{
    if (nDenominator == 0)
        return -1;
    std::int64_t product = std::int64_t(nNumber) * nNumerator;
    std::int64_t den = nDenominator;
    bool negative = (product < 0) != (den < 0);
    std::uint64_t p = product < 0 ? std::uint64_t(-product) : std::uint64_t(product);
    std::uint64_t d = den < 0 ? std::uint64_t(-den) : std::uint64_t(den);
    // 7 * 1 / 2 becomes (7 + 1) / 2 = 4, and -7 gives -4, as the sign is put back afterwards.
    std::uint64_t q = (p + d / 2) / d; // half away from zero
    // A negative result may reach 2147483648 in size, the int minimum; anything larger returns -1,
    // like a zero denominator.
    if (q > std::uint64_t(INT32_MAX) + (negative ? 1 : 0))
        return -1;
    return negative ? int(-std::int64_t(q)) : int(q);
}
