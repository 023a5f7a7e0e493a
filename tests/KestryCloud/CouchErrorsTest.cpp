#include "CouchErrors.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CloudRefusal.h"

namespace Kestry {
namespace {

using namespace KestryCore;
using ::testing::HasSubstr;
using ::testing::Not;
using Kind = CouchRequestKind;

class CouchErrorsTest : public ::testing::Test {
protected:
    CloudError failure(int status, Kind kind = Kind::database)
    {
        const HttpAnswer answer{status, headers, body};
        return *cloudFailureOf([&] { refuse(kind, answer, Date{784111777.0 - 978307200.0}); });
    }
    std::string words(int status, Kind kind = Kind::database)
    {
        return failure(status, kind).what();
    }

    std::map<std::string, std::string> headers;
    std::string body;
};

TEST_F(CouchErrorsTest, AWrongPasswordSaysWhereToSignIn)
{
    EXPECT_EQ(words(401),
        "The record store did not accept the user name or the password. Sign in again under "
        "Connections in Settings.");
}

TEST_F(CouchErrorsTest, AUserWhoMayMakeNoDatabaseIsNotToldOfAWrongPassword)
{
    for (const int status : {401, 403}) {
        EXPECT_EQ(words(status, Kind::creation),
            "The record store does not let you make a database. Ask its administrator to make one "
            "for you, then sync again.");
    }
}

TEST_F(CouchErrorsTest, AForeignDatabaseIsToldApartFromALockedAccount)
{
    EXPECT_THAT(words(403), HasSubstr("does not let you use this database"));
    body =
        R"({"error":"forbidden","reason":"Account is temporarily locked due to multiple failures"})";
    EXPECT_THAT(words(403), HasSubstr("has locked your account for some minutes"));
    EXPECT_THROW(refuse(Kind::server, HttpAnswer{403, {}, body}, {}), CouchRefused);
}

TEST_F(CouchErrorsTest, AMissingDatabaseIsAMissingZone)
{
    EXPECT_EQ(failure(404).code(), CloudErrorCode::zoneNotFound);
    EXPECT_EQ(failure(404, Kind::changes).code(), CloudErrorCode::zoneNotFound);
    EXPECT_EQ(failure(404, Kind::server).code(), CloudErrorCode::other);
    EXPECT_THAT(words(404, Kind::server), HasSubstr("no CouchDB server at this address"));
}

TEST_F(CouchErrorsTest, ACursorThatTheServerDoesNotUnderstandHasExpired)
{
    EXPECT_EQ(failure(400, Kind::changes).code(), CloudErrorCode::changeTokenExpired);
    EXPECT_EQ(failure(400).code(), CloudErrorCode::other);
}

TEST_F(CouchErrorsTest, WhatIsTooLargeIsAKindOfItsOwn)
{
    EXPECT_THROW(refuse(Kind::database, HttpAnswer{413, {}, {}}, {}), CouchTooLarge);
    EXPECT_THAT(words(413), HasSubstr("8 MB"));
}

TEST_F(CouchErrorsTest, ABusyServerIsLeftAloneForAsLongAsItWishes)
{
    for (const int status : {429, 503}) {
        headers.clear();
        EXPECT_EQ(failure(status).retryAfterSeconds(), std::nullopt);
        headers["retry-after"] = "17";
        EXPECT_EQ(failure(status).retryAfterSeconds(), 17.0);
        headers["retry-after"] = "Sun, 06 Nov 1994 08:50:07 GMT";
        EXPECT_EQ(failure(status).retryAfterSeconds(), 30.0);
        headers["retry-after"] = "whenever";
        EXPECT_EQ(failure(status).retryAfterSeconds(), std::nullopt);
        EXPECT_THAT(words(status), HasSubstr("busy"));
    }
}

TEST_F(CouchErrorsTest, AFullDiskSaysWhoCanHelp)
{
    EXPECT_THAT(words(507), HasSubstr("disk of the record store is full"));
}

TEST_F(CouchErrorsTest, AnyOtherFailureTellsItsNumber)
{
    for (const int status : {500, 502, 504, 415, 418, 999}) {
        EXPECT_EQ(words(status),
            "The record store failed (" + std::to_string(status)
                + "). Your local changes are saved and will retry.");
    }
}

TEST_F(CouchErrorsTest, ARedirectTellsTheServerAndNoSecret)
{
    headers["location"] = "https://anna:geheim@other.example.org/login?token=geheim";
    EXPECT_EQ(words(302),
        "The record store's address leads elsewhere (it names https://other.example.org). Enter "
        "the address of the server itself under Connections in Settings.");
    headers.clear();
    EXPECT_THAT(words(307), HasSubstr("leads elsewhere. Enter"));
}

TEST_F(CouchErrorsTest, NothingThatTheServerSaysIsRepeated)
{
    body = R"({"error":"geheim","reason":"Basic c2VjcmV0"})";
    for (const int status : {400, 401, 403, 404, 413, 429, 500, 503, 507}) {
        EXPECT_THAT(words(status), Not(HasSubstr("geheim"))) << status;
        EXPECT_THAT(words(status), Not(HasSubstr("c2VjcmV0"))) << status;
    }
}

TEST_F(CouchErrorsTest, AnAnswerThatDoesNotComeHasWords)
{
    const auto wordsOf = [](HttpFailureKind kind) {
        return cloudWordsOf([&] { refuse(HttpFailure(kind, "a detail")); });
    };
    EXPECT_THAT(wordsOf(HttpFailureKind::unreachable), HasSubstr("cannot be reached"));
    EXPECT_THAT(wordsOf(HttpFailureKind::timedOut), HasSubstr("did not answer in time"));
    EXPECT_THAT(wordsOf(HttpFailureKind::notTrusted), HasSubstr("certificate"));
    EXPECT_THROW(refuse(HttpFailure(HttpFailureKind::tooLong, "")), CouchAnswerTooLong);
}

TEST_F(CouchErrorsTest, ARecordThatIsNotSavedHasWords)
{
    EXPECT_THAT(saveFailure("forbidden").what(), HasSubstr("does not let you use"));
    EXPECT_THAT(saveFailure("unauthorized").what(), HasSubstr("does not let you use"));
    EXPECT_THAT(saveFailure("document_too_large").what(), HasSubstr("larger"));
    EXPECT_THAT(saveFailure("timeout").what(), HasSubstr("did not save"));
}

} // namespace
} // namespace Kestry
