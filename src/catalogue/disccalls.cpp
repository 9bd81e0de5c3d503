/*
 * Keeps the disc calls in one function-local static, which setDiscCalls replaces whole and
 * discCalls reads.
 */
#include "catalogue/disccalls.h"

namespace crx {
namespace {

DiscCalls &registered()
{
    static DiscCalls calls;
    return calls;
}

} // namespace

void setDiscCalls(DiscCalls calls)
{
    registered() = std::move(calls);
}

const DiscCalls &discCalls()
{
    return registered();
}

} // namespace crx
