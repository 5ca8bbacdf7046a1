// The plug-in's two entry points as the reference host sees them: registration through the
// host's record, and the answers of PluginProc and of the command callback.
#include <gtest/gtest.h>

#include <cstring>

#include "reference_host/reference_host.h"
#include "shell/plugin_entry.h"
#include "tarnvel_version.h"

using namespace tarnvel;

namespace {

TEST(Registration, FillsTheRecordAndPassesTheHostsChecks) {
    ReferenceRegistration registration;
    // PluginProc fills the record in place and asks the host for the file extension through it.
    // The answer 1 means the host accepted.
    ASSERT_EQ(1, PluginProc(kMessageRegister, registration.record(), 0));
    std::string problem;
    EXPECT_TRUE(registration.Check(&problem)) << problem;
    const PluginRegistration& record = registration.view();
    EXPECT_EQ(&PluginCommandProc, record.commandProc);
    EXPECT_EQ("WarCraft 3: Reign of Chaos MDX Importer\r\n", registration.description());
    // The text is 39 characters and the closing \r\n makes 41, so a lost or doubled line ending
    // changes the size.
    EXPECT_EQ(41u, registration.description().size());
    EXPECT_EQ(TARNVEL_VERSION_TEXT, registration.versionText());
    EXPECT_EQ("WarCraft3 (*.mdx)", registration.fileTypeName());
    ASSERT_EQ(1u, registration.calls().size());
    EXPECT_EQ(HostOp::RegisterExtension, registration.calls()[0].op);
    EXPECT_EQ("mdx", registration.extension());
}

TEST(Registration, RefusedExtensionAnswersZeroWithTheFieldsWritten) {
    // The extension can fail in two ways, by an injected failure of the call or by the host
    // refusing it, and the plug-in must answer both alike.
    for (bool injected : {false, true}) {
        ReferenceRegistration registration;
        if (injected)
            registration.FailAt(HostOp::RegisterExtension, 1);
        else
            registration.RefuseExtension(true);
        EXPECT_EQ(0, PluginProc(kMessageRegister, registration.record(), 0));
        EXPECT_EQ(1u, registration.calls().size()) << "no second attempt";
        EXPECT_TRUE(registration.calls()[0].failed);
        // The two words belong to the host and must keep the values 1 and 2 that it put there.
        EXPECT_EQ(1, registration.view().hostWord1);
        EXPECT_EQ(2, registration.view().hostWord2);
        // The text fields hold their values even though registration answered 0, so they do not
        // depend on the host's acceptance.
        EXPECT_EQ(TARNVEL_VERSION_TEXT, registration.versionText());
    }
}

TEST(Registration, RepeatedRegistrationWritesTheSameIdentifier) {
    ReferenceRegistration first;
    ReferenceRegistration second;
    ASSERT_EQ(1, PluginProc(kMessageRegister, first.record(), 0));
    ASSERT_EQ(1, PluginProc(kMessageRegister, second.record(), 0));
    // Registers the second record again, so the identifier is compared both across records and
    // after a repeat on the same one. Each registration asks the host once, hence two logged
    // calls.
    ASSERT_EQ(1, PluginProc(kMessageRegister, second.record(), 0));
    EXPECT_EQ(0, std::memcmp(first.view().pluginId, second.view().pluginId, 16));
    EXPECT_EQ(2u, second.calls().size());
}

// The host's checks must catch a record the plug-in got wrong, or they prove nothing.
TEST(Registration, HostChecksRejectABadRecord) {
    struct Case {
        const char* what;
        void (*spoil)(PluginRegistration&);
    };
    // Each entry breaks one rule of the record. The write at description[100] lies well past the
    // 41 characters and their terminator, so the check has to look at the rest of the field and
    // not only at the text.
    const Case cases[] = {
        {"host word", [](PluginRegistration& r) { r.hostWord2 = 3; }},
        {"callback", [](PluginRegistration& r) { r.commandProc = nullptr; }},
        {"identifier", [](PluginRegistration& r) { r.pluginId[7] = 0x15; }},
        {"unterminated", [](PluginRegistration& r) { std::memset(r.versionText, 'x', 256); }},
        {"written past text", [](PluginRegistration& r) { r.description[100] = 0; }},
        {"empty", [](PluginRegistration& r) { r.fileTypeName[0] = 0; }},
    };
    for (const Case& c : cases) {
        ReferenceRegistration registration;
        // Starts from a complete registration, so the single change made next is the only reason
        // for the check to fail.
        ASSERT_EQ(1, PluginProc(kMessageRegister, registration.record(), 0));
        c.spoil(*registration.record());
        std::string problem;
        EXPECT_FALSE(registration.Check(&problem)) << c.what;
        EXPECT_FALSE(problem.empty()) << c.what;
    }
    // A record no plug-in filled in must fail too, and Check accepts a null pointer when the
    // caller wants no explanation.
    ReferenceRegistration unregistered;
    EXPECT_FALSE(unregistered.Check(nullptr));
}

TEST(PluginProcAnswers, ByMessage) {
    ReferenceRegistration registration;
    struct Case {
        uint32_t message;
        PluginRegistration* record;
        int32_t answer;
    };
    // Registration without a record answers 0, the query answers 7 with or without one, and other
    // values answer 1. That includes kCommandRead, which is a command for the other entry point.
    const Case cases[] = {
        {kMessageRegister, nullptr, 0},
        {kMessageQuery, nullptr, 7},
        {kMessageQuery, registration.record(), 7},
        {0, nullptr, 1},
        {kCommandRead, registration.record(), 1},
        {0xFFFFFFFFu, nullptr, 1},
    };
    // The last argument is an arbitrary 12345, which must not influence the answers.
    for (const Case& c : cases)
        EXPECT_EQ(c.answer, PluginProc(c.message, c.record, 12345)) << std::hex << c.message;
    EXPECT_TRUE(registration.calls().empty()) << "only registration touches the record";
}

TEST(CommandCallbackAnswers, ChecksAndReservedCommands) {
    ReferenceHostModel host;
    HostModel* model = host.model();
    struct Case {
        uint32_t command;
        HostModel* model;
        uintptr_t argument;
    };
    // Every one of these answers 0 without calling the host.
    const Case cases[] = {
        {kCommandRead, nullptr, 0},
        {kCommandReserved3, model, 1},
        {kCommandReserved3, nullptr, 0},
        {kCommandReserved4, model, 1},
        {kCommandReserved4, nullptr, 0},
        {kCommandImport, nullptr, 1},
        {kCommandReserved6, model, 1},
        {kCommandReserved6, nullptr, 0},
        {kMessageRegister, model, 1},
        {kMessageQuery, model, 1},
        {0x10007, model, 1},
        {0, nullptr, 0},
    };
    // The messages meant for PluginProc answer 0 here, unlike the 1 or 7 they get there, so the
    // two entry points do not share their numbers.
    for (const Case& c : cases)
        EXPECT_EQ(0, PluginCommandProc(c.command, c.model, c.argument)) << std::hex << c.command;
    EXPECT_TRUE(host.calls().empty());
    EXPECT_EQ("", host.message());

    // An import without a module to load the dialog from answers 0 as well, and says why.
    EXPECT_EQ(0, PluginCommandProc(kCommandImport, model, 0));
    // The reason reaches the host as its message and not through an operation, so the call log
    // stays empty.
    EXPECT_TRUE(host.calls().empty());
    EXPECT_EQ("The host gave no module to show the import dialog from.", host.message());
}

} // namespace
