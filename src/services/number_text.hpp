#pragma once
#include <string>
#include <vector>

namespace bingle {

// The decimal digits of n, units first; 0 gives none.
std::vector<std::string> getNoImage(int n);

// "10000" -> "10,000".
std::string formatNumber(long long n);

}  // namespace bingle
