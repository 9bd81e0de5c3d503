/*
 * Lists the positions an entry passes on its move through a running order, nearest first; an
 * absent number passes none.
 */
#include "data/runningorder.h"

#include <algorithm>

namespace crx {

std::vector<size_t> passedOver(const std::vector<int> &numbers, int number, Move mode, int afterNumber)
{
    const auto self = std::find(numbers.begin(), numbers.end(), number);
    std::vector<size_t> passed;
    if (self == numbers.end())
        return passed;
    const size_t at = size_t(self - numbers.begin());
    // Any other mode moves down.
    const bool up = mode == Move::UpOne || mode == Move::ToTop || mode == Move::AfterInsert;
    const bool oneStep = mode == Move::UpOne || mode == Move::DownOne;
    if (up) {
        for (size_t i = at; i-- > 0;) {
            // AfterInsert stops at the first entry at or below afterNumber: in {1,3,5,7}, moving 7
            // after 3 passes only index 2.
            if (mode == Move::AfterInsert && numbers[i] <= afterNumber)
                break;
            passed.push_back(i);
            if (oneStep)
                break;
        }
    } else {
        for (size_t i = at + 1; i < numbers.size(); ++i) {
            passed.push_back(i);
            if (oneStep)
                break;
        }
    }
    return passed;
}

} // namespace crx
