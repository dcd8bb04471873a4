/*
 * Turns integers into digit lists and comma-grouped text for display.
 */
#include "services/number_text.hpp"

namespace bingle {

std::vector<std::string> getNoImage(int n) {
    std::vector<std::string> digits;
    for (long long v = n < 0 ? -static_cast<long long>(n) : n; v > 0; v /= 10)
        digits.push_back(std::string(1, static_cast<char>('0' + v % 10)));
    return digits;
}

std::string formatNumber(long long n) {
    bool neg = n < 0;
    std::string s = std::to_string(neg ? -n : n);
    // Works from the right, so earlier insertions don't shift later positions: "1234567" gets
    // commas at 4, then 1.
    for (int i = static_cast<int>(s.size()) - 3; i > 0; i -= 3)
        s.insert(static_cast<std::size_t>(i), ",");
    return neg ? "-" + s : s;
}

}  // namespace bingle
