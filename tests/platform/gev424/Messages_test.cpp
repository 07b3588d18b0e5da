// The messages of an import to a window: their order, the batch framing and the payload sizes.
#include "Arinc424Import.h"
#include "Fixture.h"

#include <gtest/gtest.h>

#include <map>

#include <cstring>
#include <vector>

using namespace gev424;

namespace {

struct Message {
    WPARAM command;
    std::uintptr_t dwData;
    DWORD cbData;
    std::vector<char> payload;
};

class RecordingWindow : public win::Window {
public:
    // Records WM_COPYDATA and ignores other messages. The payload is copied because the sender's
    // memory is valid just while the message is being handled; a null pointer is kept as an empty
    // payload. Returning 1 tells the sender that the data was taken.
    LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg != WM_COPYDATA) return 0;
        const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        const char* data = static_cast<const char*>(copy->lpData);
        messages.push_back({wParam, copy->dwData, copy->cbData, data ? std::vector<char>(data, data + copy->cbData) : std::vector<char>()});
        return 1;
    }
    std::vector<Message> messages;
};

// Copied bytewise because the offset need not be aligned for an integer. The caller must make sure
// that four bytes are there.
std::int32_t intAt(const std::vector<char>& payload, std::size_t offset) {
    std::int32_t value;
    std::memcpy(&value, payload.data() + offset, 4);
    return value;
}

TEST(Arinc424Messages, SequenceAndFraming) {
    RecordingWindow window;
    sendToWindow(window.handle(), decodeArincText(gev424test::fixtureText()), "/data/ux.pc.arinc.LOG");

    std::vector<WPARAM> commands;
    for (const Message& m : window.messages) commands.push_back(m.command);
    // Runways after the gates, the landing systems after the points.
    std::vector<WPARAM> expected = {0xF000, 0x3100, 0x3000, 0x3000, 0x3200, 0xA100, 0xA000, 0xA200,
                                    0x4100, 0x4000, 0x4000, 0x4000, 0x4200, 0x9100};
    expected.insert(expected.end(), 8, 0x9000);
    expected.insert(expected.end(), {0x9200, 0x5100, 0x5000, 0x5000, 0x5200, 0x6100, 0x6000, 0x6000, 0x6000, 0x6200, 0xF100});
    EXPECT_EQ(commands, expected);

    for (const Message& m : window.messages) {
        SCOPED_TRACE(m.command);
        EXPECT_EQ(m.dwData, m.command);
        EXPECT_EQ(m.cbData, m.payload.size());
        switch (m.command) {
        case 0x3100: case 0xA100: case 0x9100: case 0x4100: case 0x5100: case 0x6100: {
            const std::map<WPARAM, std::int32_t> counts = {{0x3100, 2}, {0xA100, 1}, {0x9100, 8},
                                                           {0x4100, 3}, {0x5100, 2}, {0x6100, 3}};
            const std::int32_t count = counts.at(m.command);
            // A batch starts with two integers, its total size in bytes and its number of groups,
            // followed by groups of 668 bytes. Two groups give 2 * 668 + 8 = 1344.
            EXPECT_EQ(intAt(m.payload, 0), count * 668 + 8);
            EXPECT_EQ(intAt(m.payload, 4), count);
            EXPECT_EQ(m.cbData, DWORD(count * 668 + 8));
            break;
        }
        case 0x3000: EXPECT_EQ(m.cbData, 4280u); break;
        case 0x9000: EXPECT_EQ(m.cbData, 592u); break;
        case 0x4000: EXPECT_EQ(m.cbData, 1720u); break;
        case 0x5000: EXPECT_EQ(m.cbData, 768u); break;
        case 0x6000: EXPECT_EQ(m.cbData, 776u); break;
        case 0xA000:
            // The integer at offset 48 ends at byte 52, hence the lower bound.
            EXPECT_GE(m.cbData, 52u);
            EXPECT_EQ(intAt(m.payload, 48), 0);
            break;
        case 0xF000: EXPECT_EQ(std::string(m.payload.data()), "/data/ux.pc.arinc.LOG"); break;
        default: EXPECT_EQ(m.cbData, 0u);
        }
    }
    // The first point record and its raw group belong together.
    TNavPoint first;
    // Index 13 is the 0x9100 batch and index 14 the first 0x9000 record. The positions follow from
    // the expected sequence, so a change there moves them too.
    std::memcpy(&first, window.messages[14].payload.data(), sizeof first);
    EXPECT_STREQ(first.ident, "ABC");
    const std::vector<char>& batch = window.messages[13].payload;
    // The offset passes the 8 bytes of the batch header, 4 bytes of the group ahead of its first
    // line, and 13 characters to reach the identifier in column 14.
    EXPECT_EQ(std::string(batch.data() + 8 + 4 + 13, 3), "ABC");
}

// A kind without records leaves out its batch and closing messages as well, rather than announcing
// a count of zero. The opening and final messages are still sent.
TEST(Arinc424Messages, KindsWithoutRecordsSendNothing) {
    RecordingWindow window;
    sendToWindow(window.handle(), decodeArincText(""), "x.arinc.LOG");
    std::vector<WPARAM> commands;
    for (const Message& m : window.messages) commands.push_back(m.command);
    EXPECT_EQ(commands, (std::vector<WPARAM>{0xF000, 0xF100}));
}

} // namespace
