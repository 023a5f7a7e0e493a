#include "CommandFixture.h"
#include "SyncRecords.h"

#include "RemoteApplication.h"
#include "RemoteChanges.h"

namespace Kestry {
namespace {

using KestryCore::Client;
using KestryCore::LedgerData;
using KestryCore::LedgerSyncState;
using KestryCore::SyncRecord;
using KestryCore::SyncRecordKind;
using testing::HasSubstr;

/// One client, and a ledger that is connected by hand.
class SyncCommands : public CommandFixture {
protected:
    SyncCommands() { done({"client", "add", "Aster", "--rate", "150"}); }

    template <class Change>
    void connect(Change change)
    {
        LedgerData data = ledger();
        LedgerSyncState state;
        state.deviceID = "00000000-0000-0000-0000-0000000000D1";
        state.deviceName = "Desk";
        state.accountID = "account";
        change(state, data.clients.front());
        data.replication = state;
        std::ofstream(ledgerPath()) << encodeLedger(data);
    }
    void connect()
    {
        connect([](LedgerSyncState&, const Client&) {});
    }
    [[nodiscard]] static SyncRecord version(const Client& client, const char* revision)
    {
        return {recordID(SyncRecordKind::client, client.id), revision, "device-b",
            canonicalJson(client), false};
    }
    /// Renamed elsewhere while it was deleted here.
    void collide()
    {
        connect([&](LedgerSyncState& state, Client client) {
            const SyncRecord local{recordID(SyncRecordKind::client, client.id),
                "00000000-0000-0000-0000-000000000001", "device-a", std::nullopt, true};
            client.name = "Aster Studio";
            state.outbox[local.recordID] = local;
            addConflict(local, version(client, "00000000-0000-0000-0000-000000000002"), state);
        });
    }
    [[nodiscard]] std::string conflictID() const
    {
        return recordID(SyncRecordKind::client, ledger().clients.front().id);
    }
};

TEST_F(SyncCommands, ALedgerThatWasNeverConnectedIsOff)
{
    EXPECT_EQ(done({"sync", "status"}), "Sync  iCloud sync is off\n");
    EXPECT_EQ(done({"sync", "status", "--json"}),
        R"({"configured":null,"enabled":false,"isSyncing":false,"status":"iCloud sync is off",)"
        R"("lastSync":null,"errorMessage":null,"pending":0,"staged":0,"conflicts":0,)"
        R"("remoteSessions":[],"account":null})"
        "\n");
    EXPECT_EQ(done({"sync", "conflicts"}), "There are no conflicts.\n");
    EXPECT_EQ(done({"sync", "conflicts", "--json"}), "[]\n");
}

TEST_F(SyncCommands, WhatIsWaitingIsCounted)
{
    connect();
    done({"client", "edit", "aster", "--name", "Aster Studio"});
    EXPECT_EQ(done({"sync", "status", "--json"}),
        R"j({"configured":null,"enabled":true,"isSyncing":false,"status":"Changes pending (1)",)j"
        R"("lastSync":null,"errorMessage":null,"pending":1,"staged":0,"conflicts":0,)"
        R"("remoteSessions":[],"account":null})"
        "\n");
    EXPECT_THAT(done({"sync", "status"}), HasSubstr("Pending    1\n"));
}

TEST_F(SyncCommands, WhatWasTurnedOffIsOff)
{
    connect([](LedgerSyncState& state, const Client&) { state.enabled = false; });
    EXPECT_THAT(done({"sync", "status", "--json"}), HasSubstr(R"("status":"iCloud sync is off")"));
}

TEST_F(SyncCommands, ReplicationIsTurnedOffOnTheFiles)
{
    connect();
    EXPECT_EQ(done({"sync", "off"}), "Sync is off.\n");
    EXPECT_FALSE(ledger().replication->enabled);
    const std::string before = fileContent(ledgerPath());
    EXPECT_EQ(done({"sync", "off", "--json"}), "{\"ok\":true,\"id\":null}\n");
    EXPECT_EQ(fileContent(ledgerPath()), before);
}

TEST_F(SyncCommands, WhatNeedsTheApplicationIsRefusedOnTheFiles)
{
    connect();
    const std::string before = fileContent(ledgerPath());
    for (const auto& words : std::vector<std::vector<std::string>>{
             {"sync", "sign-in", "sqlite:/store"}, {"sync", "sign-out"}, {"sync", "on"},
             {"sync", "now"}, {"sync", "upload-again", "--yes"}}) {
        EXPECT_EQ(refused(words),
            "Kestry is not running on this data directory, and only it can sign in and exchange "
            "records. Start it and try again.");
    }
    EXPECT_EQ(fileContent(ledgerPath()), before);
}

TEST_F(SyncCommands, ADamagedLedgerDoesNotHideThatTheApplicationIsMissing)
{
    connect();
    damageLedger();
    EXPECT_THAT(refused({"sync", "on"}), testing::StartsWith("Kestry is not running"));
}

TEST_F(SyncCommands, APasswordInTheAddressIsNotRepeatedAndSaidToBeSeen)
{
    const std::string address = "https://mia:open-sesame@example.org/hours";
    EXPECT_EQ(run({"sync", "sign-in", address, "--user", "mia"}), ExitStatus::unusable);
    EXPECT_THAT(console_.errors, HasSubstr("can be seen in the list of processes"));
    EXPECT_THAT(console_.errors, testing::Not(HasSubstr("open-sesame")));
}

TEST_F(SyncCommands, SigningInTakesWhatTheStoreHas)
{
    EXPECT_EQ(run({"sync", "sign-in", "https://example.org/hours"}), ExitStatus::unusable);
    EXPECT_THAT(console_.errors, HasSubstr("Say who you are on the server: --user NAME."));
    for (const auto& more :
        std::vector<std::vector<std::string>>{{"--user", "mia"}, {"--password-stdin"}}) {
        std::vector<std::string> words{"sync", "sign-in", "sqlite:/store"};
        words.insert(words.end(), more.begin(), more.end());
        EXPECT_EQ(run(words), ExitStatus::unusable);
        EXPECT_THAT(console_.errors, HasSubstr("neither users nor passwords"));
    }
    EXPECT_EQ(console_.secretsRead, 0);
}

TEST_F(SyncCommands, SessionsOfOtherDevicesAreTold)
{
    KestryCore::SyncedSession session{"device-b", "Studio", {}, {}};
    session.active.emplace();
    session.active->projectID = KestryCore::Uuid::random();
    session.active->spans = {{now_, now_ + 5400}};
    session.active->checkpointAt = now_ + 5400;
    connect([&](LedgerSyncState& state, const Client&) {
        state.remoteSessions[recordID(SyncRecordKind::session, session.active->id)] = session;
    });
    EXPECT_THAT(
        done({"sync", "status"}), HasSubstr("Session on Studio · Studio · Paused · 1h 30m\n"));
    EXPECT_THAT(done({"sync", "status", "--json"}),
        HasSubstr(R"("remoteSessions":[{"id":"00000000-0000-0000-0000-000000000000",)"
                  R"("label":"Session on Studio","title":"","ownerName":"Studio",)"
                  R"("state":"paused","elapsedSeconds":5400,"durationText":"1h 30m"}])"));
}

TEST_F(SyncCommands, ConflictsAreListedWithBothVersions)
{
    collide();
    EXPECT_EQ(done({"sync", "conflicts"}),
        conflictID() + "\n  On this Mac: Deleted\n  iCloud: Aster Studio · $150.00/hr\n");
    EXPECT_EQ(done({"sync", "conflicts", "--json"}),
        "[{\"id\":\"" + conflictID()
            + "\",\"local\":\"Deleted\",\"remote\":\"Aster Studio · $150.00\\/hr\"}]\n");
    EXPECT_THAT(done({"sync", "status"}), HasSubstr("Review sync conflicts"));
}

TEST_F(SyncCommands, KeepingTheLocalVersionEndsTheConflict)
{
    collide();
    const std::string id = conflictID();
    EXPECT_EQ(done({"sync", "resolve", id, "--keep-local", "--json"}),
        "{\"ok\":true,\"id\":\"" + id + "\"}\n");
    EXPECT_TRUE(ledger().replication->conflicts.empty());
    EXPECT_TRUE(ledger().replication->tombstones.contains(id));
    EXPECT_EQ(
        refused({"sync", "resolve", id, "--keep-local"}), "This sync conflict no longer exists.");
}

TEST_F(SyncCommands, UsingTheCloudsVersionDropsTheLocalChange)
{
    collide();
    done({"sync", "resolve", conflictID(), "--use-cloud"});
    EXPECT_TRUE(ledger().replication->conflicts.empty());
    EXPECT_TRUE(ledger().replication->outbox.empty());
}

TEST_F(SyncCommands, AChoiceIsNeededAndNoMoreThanOne)
{
    EXPECT_EQ(run({"sync", "resolve", "Client:7"}), ExitStatus::unusable);
    EXPECT_THAT(console_.errors, HasSubstr("--keep-local or --use-cloud"));
    EXPECT_EQ(
        run({"sync", "resolve", "Client:7", "--keep-local", "--use-cloud"}), ExitStatus::unusable);
}

} // namespace
} // namespace Kestry
