#include "CouchAddress.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CloudRefusal.h"

namespace Kestry {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

CouchAddress parsedAddress(const std::string& entered)
{
    return CouchAddress::parse(entered, "anna");
}

std::string addressRefusal(const std::string& entered)
{
    return cloudWordsOf([&] { (void)parsedAddress(entered); });
}

TEST(CouchAddressTest, TheEndOfTheAddressIsTheDatabase)
{
    EXPECT_EQ(
        parsedAddress("https://example.org/hours"), (CouchAddress{"https://example.org", "hours"}));
    EXPECT_EQ(parsedAddress("https://example.org:6984/couch/hours"),
        (CouchAddress{"https://example.org:6984/couch", "hours"}));
}

TEST(CouchAddressTest, WithoutADatabaseItIsTheOneOfTheUser)
{
    const std::string own = "userdb-616e6e61";
    EXPECT_EQ(userDatabase("anna"), own);
    EXPECT_EQ(
        parsedAddress("https://example.org"), (CouchAddress{"https://example.org", own, true}));
    EXPECT_EQ(
        parsedAddress("https://example.org/"), (CouchAddress{"https://example.org", own, true}));
    EXPECT_EQ(parsedAddress("https://example.org/couch/"),
        (CouchAddress{"https://example.org/couch", own, true}));
}

TEST(CouchAddressTest, WhereASlashMayBeTheCauseWhatWasLookedForIsTold)
{
    EXPECT_EQ(parsedAddress("https://example.org/hours/").explained("Not there."),
        "Not there. Because the address ends in a slash, Kestry looked for a server at "
        "https://example.org/hours and for your own database, userdb-616e6e61, on it. If your "
        "database is hours, leave out the slash: https://example.org/hours");
    for (const char* const entered :
        {"https://example.org", "https://example.org/", "https://example.org/hours",
            "https://example.org/couch/userdb-616e6e61", "https://example.org/Couch/"}) {
        EXPECT_EQ(parsedAddress(entered).explained("Not there."), "Not there.") << entered;
    }
}

TEST(CouchAddressTest, BlanksAroundAreNoPartOfIt)
{
    EXPECT_EQ(parsedAddress("  https://example.org/hours\n").database, "hours");
}

TEST(CouchAddressTest, AnEncodedNameIsTheNameThatTheServerKnows)
{
    const CouchAddress parsed = parsedAddress("https://example.org/a%2Fb");
    EXPECT_EQ(parsed.database, "a/b");
    EXPECT_EQ(parsed.ofDatabase("/_changes"), "https://example.org/a%2Fb/_changes");
}

TEST(CouchAddressTest, PlainHttpIsForThisMachineOnly)
{
    for (const char* const local :
        {"http://127.0.0.1:5984/hours", "http://localhost/hours", "http://[::1]:5984/hours"}) {
        EXPECT_EQ(parsedAddress(local).database, "hours") << local;
    }
    for (const char* const far : {"http://example.org/hours", "http://127.0.0.1.example.org/hours",
             "http://localhost.example.org/hours", "http://192.168.1.2/hours",
             "ftp://example.org/a"}) {
        EXPECT_EQ(addressRefusal(far),
            "Kestry sends your records only over a secure connection. Enter an address that begins "
            "with https://.")
            << far;
    }
}

TEST(CouchAddressTest, APasswordInTheAddressIsRefusedAndNotRepeated)
{
    for (const char* const entered : {"https://anna:geheim@example.org/hours",
             "https://anna@example.org/hours", "https://:geheim@example.org/hours",
             "http://anna:geheim@127.0.0.1:5984/hours", "https://anna:geheim%40@[::1]/hours"}) {
        const std::string words = addressRefusal(entered);
        EXPECT_THAT(words, HasSubstr("Leave the user name and the password out")) << entered;
        EXPECT_THAT(words, Not(HasSubstr("geheim")));
    }
}

TEST(CouchAddressTest, WhatIsNoAddressIsRefused)
{
    for (const char* const entered : {"", "example.org/hours", "https://", "https:///hours",
             "https://exa mple.org/a", "https://example.org:99999/a", "hours"}) {
        EXPECT_THAT(addressRefusal(entered), HasSubstr("Enter one that begins with https://"))
            << entered;
    }
}

TEST(CouchAddressTest, AQueryIsRefused)
{
    EXPECT_EQ(addressRefusal("https://example.org/hours?a=b"),
        "Leave out what stands after ? or # in the address.");
    EXPECT_EQ(addressRefusal("https://example.org/hours#a"),
        "Leave out what stands after ? or # in the address.");
}

TEST(CouchAddressTest, ANameThatNoDatabaseHasIsRefused)
{
    for (const char* const name : {"Hours", "_users", "1a", "a.b", "a%20b", "%C3%BC"}) {
        EXPECT_THAT(addressRefusal(std::string("https://example.org/") + name),
            HasSubstr("a name that no database can have"))
            << name;
    }
    EXPECT_THAT(
        addressRefusal("https://example.org/" + std::string(239, 'a')), HasSubstr("no database"));
}

TEST(CouchAddressTest, AUserWithAColonIsRefusedAndNotRepeated)
{
    const std::string words =
        cloudWordsOf([] { (void)CouchAddress::parse("https://example.org/hours", "anna:geheim"); });
    EXPECT_THAT(words, HasSubstr("no colon"));
    EXPECT_THAT(words, Not(HasSubstr("geheim")));
}

TEST(CouchAddressTest, WithNeitherUserNorDatabaseOneOfThemIsAskedFor)
{
    EXPECT_EQ(cloudWordsOf([] { (void)CouchAddress::parse("https://example.org/", ""); }),
        "Enter your user name, or an address that ends in the name of your database.");
}

} // namespace
} // namespace Kestry
