#include "AppcastFeed.h"

#include <gtest/gtest.h>

#include "Appcast.h"
#include "Refusal.h"

namespace Kestry {
namespace {

using KestryCore::refusalOf;

constexpr const char* unreadable = "The list of new versions could not be read.";

std::vector<AppcastItem> read(const std::string& bytes)
{
    return readAppcast(bytes);
}

TEST(AppcastFeedTest, AnItemHasAllThatTheFeedSaysOfAVersion)
{
    const auto items = read(appcast(
        {{.version = "1.3.0", .shortVersion = "1.3", .minimumSystem = "5.10", .bytes = "1234"}}));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].version.text(), "1.3.0");
    EXPECT_EQ(items[0].shortVersion, "1.3");
    EXPECT_EQ(items[0].url, "https://example.org/kestry.tar.xz");
    EXPECT_EQ(items[0].bytes, 1234);
    EXPECT_EQ(items[0].signature[63], 's');
    EXPECT_EQ(items[0].minimumSystem->text(), "5.10");
    EXPECT_EQ(items[0].releaseNotes, "https://example.org/notes");
}

TEST(AppcastFeedTest, WhatIsNotNeededMayBeMissing)
{
    const auto items = read(appcast({{.notes = ""}}));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].shortVersion, items[0].version.text());
    EXPECT_FALSE(items[0].minimumSystem);
    EXPECT_EQ(items[0].releaseNotes, "");
}

TEST(AppcastFeedTest, TheVersionMayBeAnElementOfTheItem)
{
    const auto items = read(appcast({{.version = "", .more = "<s:version> 1.4 </s:version>"}}));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].version.text(), "1.4");
}

TEST(AppcastFeedTest, OfTwoElementsOfANameTheFirstCounts)
{
    const auto items = read(
        appcast({{.version = "", .more = "<s:version>1.4</s:version><s:version>1.5</s:version>"}}));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].version.text(), "1.4");
}

TEST(AppcastFeedTest, ItemsComeInTheOrderOfTheFeed)
{
    const auto items = read(appcast({{.version = "1.1"}, {.version = "1.3"}, {.version = "1.2"}}));
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[1].version.text(), "1.3");
    EXPECT_EQ(items[2].version.text(), "1.2");
}

TEST(AppcastFeedTest, AnItemThatLacksSomethingIsLeftOutAlone)
{
    const std::vector<FeedItem> unsound{{.version = ""}, {.version = "1.x"}, {.bytes = ""},
        {.bytes = "0"}, {.bytes = "-5"}, {.bytes = "12 "}, {.bytes = "99999999999999999999"},
        {.signature = ""}, {.signature = "c2hvcnQ="}, {.signature = "?"}, {.url = ""},
        {.minimumSystem = "new"}};
    for (const FeedItem& item : unsound) {
        EXPECT_EQ(read(appcast({item, {.version = "1.5"}})).size(), 1u) << appcast({item});
    }
}

TEST(AppcastFeedTest, AnArchiveComesOverASecureConnectionOrNotAtAll)
{
    for (const char* url : {"http://example.org/k", "ftp://example.org/k", "file:///etc/passwd",
             "//example.org/k", "k.tar.xz", "https:///k", "https://user:secret@example.org/k",
             "https://exa mple.org/k", "data:text/plain,k"}) {
        EXPECT_TRUE(read(appcast({{.url = url}})).empty()) << url;
    }
    EXPECT_EQ(read(appcast({{.url = "HTTPS://example.org/k"}})).size(), 1u);
}

TEST(AppcastFeedTest, NotesThatAreNoSecureLinkAreDropped)
{
    for (const char* notes :
        {"http://example.org/n", "javascript:alert(1)", "file:///etc/passwd"}) {
        const auto items = read(appcast({{.notes = notes}}));
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].releaseNotes, "") << notes;
    }
}

TEST(AppcastFeedTest, AVersionForPeopleThatCannotBeShownIsReplaced)
{
    for (const std::string& shown :
        {std::string(60, 'x'), std::string("1.3\xE2\x80\xAEx"), std::string("1&#10;2")}) {
        const auto items = read(appcast({{.version = "1.3", .shortVersion = shown}}));
        EXPECT_EQ(items.at(0).shortVersion, "1.3") << shown;
    }
}

TEST(AppcastFeedTest, AnItemForAnotherSystemIsLeftOut)
{
    EXPECT_TRUE(read(appcast({{.system = "macos"}})).empty());
    EXPECT_TRUE(read(appcast({{.system = "windows"}})).empty());
    EXPECT_EQ(read(appcast({{.system = "linux"}})).size(), 1u);
}

TEST(AppcastFeedTest, AnItemWithTwoArchivesOrNoneIsLeftOut)
{
    const std::string second = "<enclosure url=\"https://example.org/other\" length=\"1\"/>";
    EXPECT_TRUE(read(appcast({{.more = second}})).empty());
    EXPECT_TRUE(read("<rss><channel><item><version>1.2</version></item></channel></rss>").empty());
}

TEST(AppcastFeedTest, OnlyItemsOfTheChannelCount)
{
    std::string feed = appcast({{}});
    const std::size_t begin = feed.find("<item>");
    feed.insert(begin, "<extra>");
    feed.insert(feed.find("</item>") + 7, "</extra>");
    EXPECT_TRUE(read(feed).empty());
}

TEST(AppcastFeedTest, AFeedWithoutItemsAnnouncesNothing)
{
    EXPECT_TRUE(read("<rss version=\"2.0\"><channel/></rss>").empty());
}

TEST(AppcastFeedTest, WhatIsNoFeedIsRefused)
{
    for (const char* bytes : {"", "{}", "<html><body/></html>", "<rss/>", "<rss><channel>",
             "<rss><channel/></rss><rss/>", "<rss><channel></rss></channel>", "\xFF\xFE"}) {
        EXPECT_EQ(refusalOf([&] { (void)read(bytes); }), unreadable) << bytes;
    }
}

TEST(AppcastFeedTest, AFeedThatIsCutOffIsRefusedWherever)
{
    const std::string feed = appcast({{}});
    for (std::size_t length = 0; length < feed.size() - 1; ++length) {
        EXPECT_EQ(refusalOf([&] { (void)read(feed.substr(0, length)); }), unreadable) << length;
    }
}

TEST(AppcastFeedTest, ADocumentTypeIsRefusedSoThatNothingStandsForMore)
{
    const std::string bomb = "<!DOCTYPE rss [<!ENTITY a \"x\"><!ENTITY b \"&a;&a;\">]>";
    EXPECT_EQ(refusalOf([&] { (void)read(bomb + appcast({{}})); }), unreadable);
    EXPECT_EQ(refusalOf([&] {
        (void)read("<!DOCTYPE rss SYSTEM \"file:///etc/passwd\">" + appcast({{}}));
    }),
        unreadable);
    EXPECT_EQ(refusalOf([&] { (void)read(appcast({{.more = "<title>&unknown;</title>"}})); }),
        unreadable);
}

TEST(AppcastFeedTest, AFeedThatIsTooLargeTooDeepOrTooLongIsRefused)
{
    EXPECT_EQ(refusalOf([] { (void)read(std::string(maximumAppcastBytes + 1, ' ')); }), unreadable);
    std::string deep = "<rss><channel>";
    for (int depth = 0; depth < 1000; ++depth) {
        deep += "<a>";
    }
    EXPECT_EQ(refusalOf([&] { (void)read(deep); }), unreadable);
    EXPECT_EQ(refusalOf([] {
        (void)read(appcast({{.more = "<minimumSystemVersion>" + std::string(3000, '1')
                + "</minimumSystemVersion>"}}));
    }),
        unreadable);
    std::string many = "<rss><channel>";
    for (int item = 0; item <= 1000; ++item) {
        many += "<item/>";
    }
    EXPECT_EQ(refusalOf([&] { (void)read(many + "</channel></rss>"); }), unreadable);
}

} // namespace
} // namespace Kestry
