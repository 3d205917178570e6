// A full-size run (24001 nodes) allocates nothing per time step: every
// allocation of this process is counted, and steps must add none.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "fullsize.hpp"

// The replacement operators allocate with malloc and free with free, which
// the compiler cannot match up by itself once the calls are inlined.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<long> allocations{0};
}

void* operator new(std::size_t n) {
    ++allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    ++allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

TEST(VelklFullSize, StepsAllocateNothing) {
    velkl::State& s = velkl::full_size_profile();
    ASSERT_EQ(s.NZ + 1, 24001);
    ASSERT_EQ(s.NB[1], 8000);
    ASSERT_EQ(s.NB[2], 16000);
    {   // the counter is live: a vector that escapes is counted
        const long start = allocations.load();
        std::vector<double> v(1000);
        asm volatile("" : : "g"(v.data()) : "memory");
        ASSERT_GT(allocations.load(), start);
    }
    const long before = allocations.load();
    for (int K = 1; K <= 4; ++K) velkl::step(s, 1, K);
    EXPECT_EQ(allocations.load(), before);
    // the steps did real work on every layer
    EXPECT_GT(s.C[2], s.CI);
    EXPECT_GT(s.S1[100], 0);
    EXPECT_GT(s.S1[20000], 0);
    EXPECT_TRUE(std::isfinite(s.C[s.NZ + 1]));
}
