/*
 * Checks the backup commands against real files, and the envelope parser directly on text. Most
 * tests go through the fixture, which builds a command context, calls one handler and lets the
 * test compare the returned JSON, the error text or the file byte for byte. The fixture gives each
 * test its own folder and removes it afterwards, so a test must create whatever file it expects to
 * find. The test for interrupted saves calls export_backup itself, because it has to pass in file
 * steps that fail.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>


#include "core/command.hpp"
#include "core/json_limits.hpp"
#include "platform/platform.hpp"
#include "productivity/productivity_backup.hpp"
#include "productivity/productivity_commands.hpp"
#include "testing/test_files.hpp"

namespace torvel {
namespace {

// Fills the sink the command context asks for and drops what is emitted, since the tests look at
// results and files alone.
class NoEvents : public EventSink {
public:
    void emit(std::string_view, const Json&) override {}
};

// Binary mode keeps line breaks as they are on disk, which the exact-text comparisons rely on. A
// file that cannot be opened reads as an empty string, so a missing backup shows up as a mismatch
// rather than an exception.
std::string read_text(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    std::stringstream buffer;
    buffer << stream.rdbuf();
    return buffer.str();
}

// The parent folder is made first because some tests plant a backup before an export has created
// the data folder. Truncating lets a loop reuse one path without leftovers from the case before.
void write_text(const std::filesystem::path& file, std::string_view text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream << text;
}

// The export time is fixed so that whole files and results can be compared as text. The state can
// be any JSON value, which lets a test pass a bare string where an object would be usual.
Json envelope_json(Json schema_version, Json state) {
    Json envelope = Json::object();
    envelope["schemaVersion"] = std::move(schema_version);
    envelope["exportedAt"] = 1700000000000ULL;
    envelope["state"] = std::move(state);
    return envelope;
}

// The keys are deliberately left out of byte order here: "updatedAt" comes before "status" and
// "tasks" before "notes", so the exact-text test can tell sorted output from output in sending
// order.
Json empty_state() {
    return Json::parse(
        R"({"schemaVersion":1,"updatedAt":1700000000000,"status":"idle","tasks":[],"notes":[],"calendarEvents":[]})");
}

class BackupCommandsTest : public ::testing::Test {
protected:
    // The folder name joins the run id and the test name, so tests running side by side stay
    // apart, and anything left under that name is cleared. The data folder is only named, not
    // created: one test relies on its absence to prove that a refused export made nothing.
    void SetUp() override {
        m_folder = std::filesystem::temp_directory_path() /
                   ("torvel-backup-test-" + std::to_string(test_support::test_run_id()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_folder);
        m_data_folder = m_folder / "TORVEL";
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    // The context is built afresh for each call, so a test may point m_data_folder somewhere else
    // and the next command follows it.
    CommandResult run(CommandHandler handler, std::string name, Json args) {
        CommandContext context{m_platform, m_events, m_data_folder};
        return handler(context, CommandArgs(std::move(name), std::move(args)));
    }
    CommandResult export_snapshot(Json snapshot) {
        return run(export_productivity_backup, "export_productivity_backup", Json{{"snapshot", std::move(snapshot)}});
    }
    CommandResult import_file(bool apply) {
        return run(import_productivity_backup, "import_productivity_backup", Json{{"apply", apply}});
    }
    // The file name is spelled out instead of taken from kBackupFileName, so changing the constant
    // would make these tests fail rather than follow along.
    [[nodiscard]] std::filesystem::path backup() const { return m_data_folder / "productivity-backup.json"; }

    std::filesystem::path m_folder;
    std::filesystem::path m_data_folder;
    Platform m_platform;
    NoEvents m_events;
};

struct ReadingCase {
    const char* name;
    const char* text;
    const char* error;  // nullptr: the envelope is readable
};

// Each refused case breaks one rule and expects the whole message. The value 4294967296 is one
// more than the largest 32-bit unsigned number, so it has the right type but the wrong range and
// is reported as an invalid value, while 5.5 and "1" are reported as invalid types. A null state
// is readable, because the field only has to be present.
TEST(BackupEnvelopeReading, applies_the_decoder_rules_to_file_text) {
    const ReadingCase cases[] = {
        {"complete", R"({"schemaVersion":1,"exportedAt":5,"state":{}})", nullptr},
        {"unknown fields ignored", R"({"schemaVersion":1,"exportedAt":5,"state":null,"extra":true})", nullptr},
        {"missing version", R"({"exportedAt":5,"state":{}})", "missing field `schemaVersion`"},
        {"missing time", R"({"schemaVersion":1,"state":{}})", "missing field `exportedAt`"},
        {"missing state", R"({"schemaVersion":1,"exportedAt":5})", "missing field `state`"},
        {"field twice", R"({"schemaVersion":1,"schemaVersion":1,"exportedAt":5,"state":{}})",
         "duplicate field `schemaVersion`"},
        {"negative version", R"({"schemaVersion":-1,"exportedAt":5,"state":{}})",
         "invalid value: integer `-1`, expected u32"},
        {"fractional time", R"({"schemaVersion":1,"exportedAt":5.5,"state":{}})",
         "invalid type: floating point `5.5`, expected u64"},
        {"version beyond u32", R"({"schemaVersion":4294967296,"exportedAt":5,"state":{}})",
         "invalid value: integer `4294967296`, expected u32"},
        {"version as text", R"({"schemaVersion":"1","exportedAt":5,"state":{}})",
         "invalid type: string \"1\", expected u32"},
        {"an array", R"([1,2])", "invalid type: sequence, expected struct ProductivitySnapshotEnvelope"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto envelope = parse_envelope_text(c.text);
        if (c.error == nullptr) {
            // The streamed text is evaluated only when the check fails, so error() is not called
            // on an envelope that holds a value.
            EXPECT_TRUE(envelope.has_value()) << envelope.error();
        } else {
            ASSERT_FALSE(envelope.has_value());
            EXPECT_EQ(envelope.error(), c.error);
        }
    }
}

// The last text is a complete envelope followed by a second value, so a parser that stopped after
// the first value would wrongly accept it. Only the words "parse error" are compared, leaving the
// rest of the message free to differ.
TEST(BackupEnvelopeReading, refuses_text_that_is_not_one_json_value) {
    for (const char* text : {"", "not json", R"({"schemaVersion":1,"exportedAt":5,"state":{}} {})"}) {
        SCOPED_TRACE(text);
        auto envelope = parse_envelope_text(text);
        ASSERT_FALSE(envelope.has_value());
        EXPECT_NE(envelope.error().find("parse error"), std::string::npos) << envelope.error();
    }
}

// The first two cases take different paths in the command: an absent key gets the argument
// reader's missing-key text, while a key holding null reaches the envelope decoder and gets its
// type message. Both end up behind the same prefix.
TEST_F(BackupCommandsTest, snapshot_argument_errors_name_the_key_and_command) {
    struct Case {
        Json args;
        std::string error;
    };
    const std::string prefix = "invalid args `snapshot` for command `validate_productivity_snapshot`: ";
    const Case cases[] = {
        {Json::object(), prefix + "command validate_productivity_snapshot missing required key snapshot"},
        {Json{{"snapshot", nullptr}}, prefix + "invalid type: null, expected struct ProductivitySnapshotEnvelope"},
        {Json{{"snapshot", Json::parse(R"({"schemaVersion":1,"exportedAt":1})")}}, prefix + "missing field `state`"},
        {Json{{"snapshot", Json::parse(R"({"schemaVersion":1.5,"exportedAt":1,"state":{}})")}},
         prefix + "invalid type: floating point `1.5`, expected u32"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.dump());
        auto result = run(validate_productivity_snapshot, "validate_productivity_snapshot", c.args);
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(), c.error);
    }
}

// A state that is just the string "anything" passes, which shows that validation does not look at
// the state's shape. Version 2 decodes well and fails only validation, so the command succeeds and
// the refusal sits in its JSON.
TEST_F(BackupCommandsTest, validation_accepts_only_schema_version_one) {
    auto valid = run(validate_productivity_snapshot, "validate_productivity_snapshot",
                     Json{{"snapshot", envelope_json(1, "anything")}});
    ASSERT_TRUE(valid.has_value());
    EXPECT_EQ(valid->dump(), R"({"valid":true,"conflicts":[]})");

    auto other = run(validate_productivity_snapshot, "validate_productivity_snapshot",
                     Json{{"snapshot", envelope_json(2, empty_state())}});
    ASSERT_TRUE(other.has_value());
    EXPECT_EQ(other->dump(),
              R"({"valid":false,"conflicts":[{"reason":"version_mismatch","message":"Unsupported schema version 2 (expected 1)."}]})");
}

// Pins the layout of the file: two-space indentation, no line break at the end, and the three
// envelope fields in their fixed order, although "exportedAt" would sort before "schemaVersion".
TEST_F(BackupCommandsTest, export_of_an_empty_state_writes_the_exact_file_text) {
    auto result = export_snapshot(envelope_json(1, empty_state()));
    ASSERT_TRUE(result.has_value()) << result.error();
    EXPECT_EQ(result->dump(), R"({"valid":true,"conflicts":[]})");

    // State keys come out in byte order whatever order they were sent in.
    EXPECT_EQ(read_text(backup()),
              "{\n"
              "  \"schemaVersion\": 1,\n"
              "  \"exportedAt\": 1700000000000,\n"
              "  \"state\": {\n"
              "    \"calendarEvents\": [],\n"
              "    \"notes\": [],\n"
              "    \"schemaVersion\": 1,\n"
              "    \"status\": \"idle\",\n"
              "    \"tasks\": [],\n"
              "    \"updatedAt\": 1700000000000\n"
              "  }\n"
              "}");
}

// Sorting also reaches objects inside arrays. Byte order puts "Zed" before "a", because capital
// letters have lower codes than small ones. Array elements keep their places, and letters outside
// ASCII are written as they are while quotes are escaped.
TEST_F(BackupCommandsTest, nested_state_objects_are_written_with_sorted_keys) {
    Json state = Json::parse(R"({"tasks":[{"title":"Ünïcode \"q\"","id":"task-1","Zed":null,"a":[1.5,true]}]})");
    ASSERT_TRUE(export_snapshot(envelope_json(1, state)).has_value());
    EXPECT_EQ(read_text(backup()),
              "{\n"
              "  \"schemaVersion\": 1,\n"
              "  \"exportedAt\": 1700000000000,\n"
              "  \"state\": {\n"
              "    \"tasks\": [\n"
              "      {\n"
              "        \"Zed\": null,\n"
              "        \"a\": [\n"
              "          1.5,\n"
              "          true\n"
              "        ],\n"
              "        \"id\": \"task-1\",\n"
              "        \"title\": \"Ünïcode \\\"q\\\"\"\n"
              "      }\n"
              "    ]\n"
              "  }\n"
              "}");
}

// The second export has to replace the first completely and leave no temporary file beside it.
// Apply mode returns "second" with the validation; preview leaves the snapshot key out altogether
// instead of setting it to null.
TEST_F(BackupCommandsTest, export_replaces_the_previous_backup_and_import_round_trips_it) {
    ASSERT_TRUE(export_snapshot(envelope_json(1, Json{{"tasks", Json::array({"first"})}})).has_value());
    ASSERT_TRUE(export_snapshot(envelope_json(1, Json{{"tasks", Json::array({"second"})}})).has_value());
    EXPECT_FALSE(std::filesystem::exists(backup().string() + ".tmp"));
    // Readable by the user only (where the system keeps file access at all).
    if (test_support::system_keeps_file_access_lists()) {
        EXPECT_TRUE(test_support::only_owner_may_access(backup()));
    }

    auto applied = import_file(true);
    ASSERT_TRUE(applied.has_value()) << applied.error();
    EXPECT_EQ(applied->dump(),
              R"({"validation":{"valid":true,"conflicts":[]},"snapshot":{"schemaVersion":1,"exportedAt":1700000000000,"state":{"tasks":["second"]}}})");

    auto previewed = import_file(false);
    ASSERT_TRUE(previewed.has_value());
    EXPECT_EQ(previewed->dump(), R"({"validation":{"valid":true,"conflicts":[]}})");
}

TEST_F(BackupCommandsTest, another_schema_version_is_never_written_nor_returned) {
    auto exported = export_snapshot(envelope_json(2, empty_state()));
    ASSERT_TRUE(exported.has_value());
    EXPECT_FALSE(exported->at("valid").get<bool>());
    // Even the folder must be absent, since validation comes before the step that creates it.
    EXPECT_FALSE(std::filesystem::exists(m_data_folder));

    write_text(backup(), R"({"schemaVersion":2,"exportedAt":1,"state":{"tasks":[]}})");
    // Both modes must give the same answer: asking to apply does not bring back the envelope of an
    // invalid file.
    for (bool apply : {false, true}) {
        SCOPED_TRACE(apply);
        auto imported = import_file(apply);
        ASSERT_TRUE(imported.has_value());
        EXPECT_EQ(imported->dump(),
                  R"({"validation":{"valid":false,"conflicts":[{"reason":"version_mismatch","message":"Unsupported schema version 2 (expected 1)."}]}})");
    }
}

// A missing file is a successful command with an invalid validation, whereas a file that exists
// but cannot be used is an error. The byte 0xff never occurs in UTF-8, so the second case stops
// before any JSON is parsed. The third is a single byte over the limit: 16777217 spaces against
// 16777216.
TEST_F(BackupCommandsTest, import_reports_a_missing_or_unreadable_file) {
    auto missing = import_file(true);
    ASSERT_TRUE(missing.has_value());
    EXPECT_EQ(missing->dump(),
              R"({"validation":{"valid":false,"conflicts":[{"reason":"validation_error","message":"No productivity backup file found."}]}})");

    struct Case {
        std::string content;
        std::string error;
    };
    const Case cases[] = {
        {R"({"schemaVersion":1,"exportedAt":1})", "missing field `state`"},
        {"{\"schemaVersion\":1,\"exportedAt\":1,\"state\":\"\xff\"}", "stream did not contain valid UTF-8"},
        // Past any real backup: refused without being read.
        {std::string(kBackupTextSizeLimit + 1, ' '), "file is larger than 16777216 bytes"},
    };
    for (const auto& c : cases) {
        write_text(backup(), c.content);
        auto result = import_file(false);
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(), c.error);
    }
}

// The 400000 brackets stay far below the size limit, so it is the depth that is refused, in
// preview as well as in apply mode. At the limit the envelope object is level 1 and the 127 arrays
// inside it are levels 2 to 128.
TEST_F(BackupCommandsTest, a_deeply_nested_backup_from_elsewhere_is_refused_and_the_process_survives) {
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    write_text(backup(), R"({"schemaVersion":1,"exportedAt":1,"state":)" + deep + "}");
    for (const bool apply : {false, true}) {
        auto result = import_file(apply);
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(), "the JSON text nests deeper than 128 levels");
    }
    // A file at the limit still comes back whole.
    const std::string deepest = std::string(127, '[') + std::string(127, ']');
    write_text(backup(), R"({"schemaVersion":1,"exportedAt":1,"state":)" + deepest + "}");
    auto result = import_file(true);
    ASSERT_TRUE(result.has_value()) << result.error();
    EXPECT_TRUE((*result)["validation"]["valid"].get<bool>());
}

TEST_F(BackupCommandsTest, export_refuses_a_backup_the_import_could_not_read_back) {
    // Each level of nesting indents its lines by two more spaces, so a state
    // far below the request limit can come out larger than a backup may be.
    Json state = Json::array();
    Json* deepest = &state;
    // An array gets its one child before the pointer moves into it and is not added to again, so
    // the pointer stays valid. The numbers then go only into the innermost array.
    for (int level = 0; level < 120; ++level) deepest = &deepest->emplace_back(Json::array());
    for (int i = 0; i < 70000; ++i) deepest->push_back(1);
    auto exported = export_snapshot(Json{{"schemaVersion", 1}, {"exportedAt", 1}, {"state", state}});
    ASSERT_FALSE(exported.has_value());
    EXPECT_TRUE(exported.error().starts_with("The backup would be ")) << exported.error();
    EXPECT_TRUE(exported.error().ends_with(" bytes, more than the 16777216 bytes a backup file may hold"));
    // The size is checked before the disk is touched, so there is no partial file either.
    EXPECT_FALSE(std::filesystem::exists(backup()));
}

// The flag has to be a real boolean: 1 is not taken as true, so a loosely typed call cannot turn a
// preview into an import.
TEST_F(BackupCommandsTest, import_requires_the_apply_flag) {
    auto result = run(import_productivity_backup, "import_productivity_backup", Json{{"apply", 1}});
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(),
              "invalid args `apply` for command `import_productivity_backup`: invalid type: integer `1`, expected a boolean");
}

// Fails one chosen step the way a full disk or a crash between steps would.
class FailingSteps : public files::FileSteps {
public:
    // One object fails one kind of step; the other kind goes through to the real file system.
    enum class Step { write, rename };
    explicit FailingSteps(Step step) : m_step(step) {}

    PlatformResult<void> write_synced(const std::filesystem::path& file, std::string_view content,
                                      files::Access access) override {
        if (m_step == Step::write) {
            // Leave a half-written temporary file behind, as an interrupted write would.
            static_cast<void>(FileSteps::write_synced(file, content.substr(0, content.size() / 2), access));
            return platform_failure(28, "No space left on device");
        }
        return FileSteps::write_synced(file, content, access);
    }
    // The real rename is not called in the failing case, so the temporary file is complete but
    // never takes the backup's name. This is the state just before the swap.
    PlatformResult<void> rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
        if (m_step == Step::rename) return platform_failure(5, "Input/output error");
        return FileSteps::rename(from, to);
    }

private:
    Step m_step;
};

TEST_F(BackupCommandsTest, a_failed_export_keeps_the_previous_backup_readable) {
    ASSERT_TRUE(export_snapshot(envelope_json(1, Json{{"tasks", Json::array({"kept"})}})).has_value());
    const std::string previous = read_text(backup());

    // The commands use the system's file steps, so this test decodes an envelope itself and calls
    // export_backup with the failing ones.
    auto envelope = decode_envelope(envelope_json(1, Json{{"tasks", Json::array({"lost"})}}));
    ASSERT_TRUE(envelope.has_value());
    // The two failures hit different moments: a temporary file half written, and one finished but
    // not renamed. After either, the old backup must be byte for byte the same and the temporary
    // file gone.
    for (auto step : {FailingSteps::Step::write, FailingSteps::Step::rename}) {
        FailingSteps steps(step);
        auto result = export_backup(m_data_folder, *envelope, steps);
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(), step == FailingSteps::Step::write ? "No space left on device (os error 28)"
                                                                    : "Input/output error (os error 5)");
        EXPECT_EQ(read_text(backup()), previous);
        EXPECT_FALSE(std::filesystem::exists(backup().string() + ".tmp"));
    }

    // Equal bytes are followed by a real import, which shows that the kept backup can still be
    // applied.
    auto imported = import_file(true);
    ASSERT_TRUE(imported.has_value()) << imported.error();
    EXPECT_EQ(imported->at("snapshot").at("state").dump(), R"({"tasks":["kept"]})");
}

// An ordinary file stands where a parent folder is needed, so creating the data folder must fail.
// The expected text comes from a helper instead of being written out here. The blocker lies inside
// m_folder, so the usual clean-up still removes it.
TEST_F(BackupCommandsTest, export_fails_with_the_system_text_when_the_folder_cannot_be_made) {
    write_text(m_folder / "blocker", "a file where the folder should be");
    m_data_folder = m_folder / "blocker" / "TORVEL";
    auto result = export_snapshot(envelope_json(1, empty_state()));
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), test_support::error_text_of(test_support::FileFault::not_a_directory));
}

}  // namespace
}  // namespace torvel
