// Large pixel memory: every size comes back zeroed and whole, however the
// mapping was laid onto huge pages, and none much larger than asked for.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/host/memory.h"

namespace {

TEST(HostMemory, LargeMappingsAreZeroAndWholeAtEverySize) {
    const size_t mib = 1024 * 1024;
    for (size_t bytes : {size_t(1), size_t(4096), mib - 1, mib, size_t(640 * 480 * 4), 2 * mib, 2 * mib + 1,
                         size_t(1080 * 1080 * 4), size_t(3840 * 2160 * 4)}) {
        size_t size = host::LargeMemorySize(bytes);
        EXPECT_GE(size, bytes);
        EXPECT_EQ(size % 4096, 0u) << bytes;
        // Beyond one huge page nothing is rounded up to the next one.
        if (bytes > 2 * mib) {
            EXPECT_LT(size, bytes + 4096) << bytes;
        }
        for (bool huge : {true, false}) {
            auto* data = static_cast<uint8_t*>(host::MapLargeMemory(bytes, huge));
            ASSERT_NE(data, nullptr) << bytes;
            EXPECT_EQ(reinterpret_cast<uintptr_t>(data) % 4096, 0u) << bytes;
            EXPECT_EQ(data[0] | data[bytes / 2] | data[size - 1], 0) << bytes;
            data[0] = 1;
            data[size - 1] = 2;  // the whole rounded size is ours
            EXPECT_EQ(data[0] + data[size - 1], 3);
            host::UnmapLargeMemory(data, bytes);
        }
    }
    host::UnmapLargeMemory(nullptr, 0);
}

}  // namespace
