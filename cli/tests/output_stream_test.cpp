// SPDX-License-Identifier: GPL-3.0-or-later
// A descriptor written through one buffer: whatever the sizes of the pieces,
// the descriptor gets every byte once and in order; a failed one takes no more.
#include "cli/output_stream.h"
#include "test_streams.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace quorvel::cli {
namespace {

using test::TemporaryFile;

/// One piece: written with write(), or put at room() and committed (only the
/// first `committed` bytes of `size`).
struct Piece {
    std::size_t size;
    bool atRoom = false;
    std::size_t committed = 0;
};

TEST(DescriptorOutput, EveryPieceArrivesWholeAndInOrderWhateverItsSize)
{
    constexpr std::size_t capacity = 16;
    // Pieces below, at and above the buffer's size, onto a buffer that is
    // empty, partly filled or full; pieces put at room() commit less than
    // they asked for, as a row does.
    const std::vector<std::vector<Piece>> cases = {
        {{1}, {15}, {1}, {16}, {17}},
        {{40}, {0}, {3}, {13}, {16}},
        {{5, true, 5}, {16, true, 10}, {16, true, 16}, {3}},
        {{10}, {8, true, 8}, {33}, {1, true, 1}, {16, true, 0}, {2}},
    };
    for (std::size_t index = 0; index < cases.size(); ++index) {
        SCOPED_TRACE(index);
        TemporaryFile file;
        std::string expected;
        char next = 'a';
        {
            DescriptorOutput output(file.descriptor(), capacity);
            ASSERT_EQ(output.capacity(), capacity);
            for (const Piece& piece : cases[index]) {
                std::string bytes;
                for (std::size_t i = 0; i < piece.size; ++i, next = next == 'z' ? 'a' : static_cast<char>(next + 1))
                    bytes += next;
                if (piece.atRoom) {
                    char* room = output.room(piece.size);
                    ASSERT_NE(room, nullptr);
                    bytes.copy(room, piece.size);
                    output.commit(piece.committed);
                    expected += bytes.substr(0, piece.committed);
                } else {
                    output.write(bytes);
                    expected += bytes;
                }
            }
            EXPECT_EQ(output.room(capacity + 1), nullptr) << "more room than the buffer holds";
            EXPECT_FALSE(output.failed());
        }
        EXPECT_EQ(file.contents(), expected);
    }
}

TEST(DescriptorOutput, AFailedDescriptorTakesNothingMore)
{
    DescriptorOutput output(-1, 16);
    output.write("more than its buffer holds");  // written at once, and failing
    EXPECT_TRUE(output.failed());
    EXPECT_EQ(output.error(), EBADF);
    EXPECT_EQ(output.room(4), nullptr);
    output.write("x");
    EXPECT_FALSE(output.flush());
    EXPECT_EQ(output.error(), EBADF);
}

}  // namespace
}  // namespace quorvel::cli
