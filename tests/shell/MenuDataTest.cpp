/*
 * Tests the text form of the menu's record, without a scene or a file. ToJson writes the members
 * in a fixed order and without blanks, Parse reads them back, and text that is no valid record
 * makes Parse throw a MenuDataError whose reason is compared in part.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "shell/Menu.h"

namespace coral {
namespace {

using MenuData = Menu::MenuData;

TEST(MenuData, IsWrittenAsCompactJsonInItsMemberOrderAndReadBack) {
    const MenuData data{100, 3, 123456, 7, 0, 42};
    EXPECT_EQ(data.ToJson(), R"({"m_nVolume":100,"m_nRotate":3,"m_nInfo1":123456,"m_nInfo2":7,"m_nInfo3":0,"m_nInfo4":42})");
    EXPECT_EQ(MenuData::Parse(data.ToJson()), data);
    // The ends of the int range and a negative rotation must survive the round trip: the record
    // itself sets no narrower limits on its values.
    const MenuData extremes{INT_MIN, -1, INT_MAX, 0, 1, INT_MAX};
    EXPECT_EQ(MenuData::Parse(extremes.ToJson()), extremes);
    EXPECT_EQ(MenuData{}.ToJson(), R"({"m_nVolume":100,"m_nRotate":0,"m_nInfo1":0,"m_nInfo2":0,"m_nInfo3":0,"m_nInfo4":0})");
}

TEST(MenuData, AMemberLeftOutReadsAsZeroAndOtherMembersAreIgnored) {
    struct Case {
        const char* text;
        MenuData expected;
    };
    // A record read from "{}" has volume 0, whereas a newly made one has 100: Parse fills what is
    // missing with zero, not with the defaults of the type.
    const Case cases[] = {
        {"{}", {0, 0, 0, 0, 0, 0}},
        {R"({"m_nInfo2":7})", {0, 0, 0, 7, 0, 0}},
        {R"({ "m_nInfo4" : 5, "m_nVolume" : 100, "extra": [1, {"a": "b"}] })", {100, 0, 0, 0, 0, 5}},
        // Read as ASCII: bytes past 127 (here not even UTF-8) are stand-ins, not a fault.
        {"{\"note\":\"\xFF\xFE\xC3\",\"m_nRotate\":2}", {0, 2, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(MenuData::Parse(c.text), c.expected) << c.text;
}

TEST(MenuData, TextThatIsNoRecordIsRefusedWithTheReason) {
    struct Case {
        const char* text;
        const char* reason;
    };
    // The last two numbers lie one step outside the 32-bit range, 2147483647 + 1 and -2147483648 -
    // 1. They must be refused, not wrapped or clipped.
    const Case cases[] = {
        {"", "not valid JSON"},
        {R"({"m_nVolume":100,"m_nRo)", "not valid JSON"},
        {"hello", "not valid JSON"},
        {"[1,2,3]", "not a JSON object"},
        {"100", "not a JSON object"},
        {R"({"m_nRotate":1.5})", "m_nRotate is not a 32-bit integer"},
        {R"({"m_nInfo1":"7"})", "m_nInfo1 is not a 32-bit integer"},
        {R"({"m_nInfo3":null})", "m_nInfo3 is not a 32-bit integer"},
        {R"({"m_nInfo2":2147483648})", "m_nInfo2 is not a 32-bit integer"},
        {R"({"m_nInfo4":-2147483649})", "m_nInfo4 is not a 32-bit integer"},
    };
    for (const Case& c : cases) {
        try {
            (void)MenuData::Parse(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const MenuDataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.text << " -> " << e.what();
        }
    }
}

}  // namespace
}  // namespace coral
