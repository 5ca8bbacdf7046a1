// The JSON outcome: text escapes, float spelling and the fixed shape other tools compare against.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "reference_host/outcome_json.h"

using namespace tarnvel;

namespace {

// Appends to an empty string, so the result is exactly what one append wrote, surrounding quotes
// included. The argument's type picks between this overload and the float one.
std::string Json(const std::string& bytes) {
    std::string out;
    AppendJsonString(out, bytes);
    return out;
}

// Infinities and NaN come back as quoted words, because JSON has no number for them.
std::string Json(float value) {
    std::string out;
    AppendJsonFloat(out, value);
    return out;
}

// Copying the bits reaches patterns no float literal can spell, such as a NaN with a chosen sign
// and payload.
float FromBits(uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

TEST(OutcomeJson, TextsAreTheirBytesEscaped) {
    const std::pair<std::string, std::string> cases[] = {
        {"Mat0", "\"Mat0\""},
        {"", "\"\""},
        {"say \"hi\" C:\\art", "\"say \\\"hi\\\" C:\\\\art\""},
        {"Importer\r\n\t\b\f", "\"Importer\\r\\n\\t\\b\\f\""},
        {"\x01\x1f", "\"\\u0001\\u001f\""},
        {std::string("a\0b", 3), "\"a\\u0000b\""},
        {"\x7f/", "\"\x7f/\""},
        {"caf\xe9 \x80\xff", "\"caf\\u00e9 \\u0080\\u00ff\""},
    };
    for (const auto& [bytes, expected] : cases)
        EXPECT_EQ(expected, Json(bytes));
}

// The model's path is text the host knows as UTF-8: its characters stay, whatever is not UTF-8
// is escaped byte by byte as the plug-in's texts are.
TEST(OutcomeJson, ThePathIsItsCharactersWhereItIsUtf8) {
    const std::pair<std::string, std::string> cases[] = {
        {"C:\\Mod\xc3\xa8le.mdx", "\"C:\\\\Mod\xc3\xa8le.mdx\""},
        {"\xd0\x9c\xe6\xa8\xa1\xf0\x9f\x99\x82", "\"\xd0\x9c\xe6\xa8\xa1\xf0\x9f\x99\x82\""},
        {"Mod\xe8le \"1\"\n", "\"Mod\\u00e8le \\\"1\\\"\\n\""},
        // Overlong, a surrogate, past U+10FFFF, cut short.
        {"\xc0\xaf \xed\xa0\x80 \xf4\x90\x80\x80 \xe6\xa8",
         "\"\\u00c0\\u00af \\u00ed\\u00a0\\u0080 \\u00f4\\u0090\\u0080\\u0080 \\u00e6\\u00a8\""},
    };
    for (const auto& [text, expected] : cases) {
        std::string out;
        AppendJsonText(out, text);
        EXPECT_EQ(expected, out);
    }
}

TEST(OutcomeJson, FloatsAreShortestRoundTripDecimals) {
    // The text has just enough digits to read back as the same float: -4.3711388e-8f needs only
    // seven, giving -4.371139e-08. Exponents have at least two digits, and negative zero keeps its
    // sign.
    const std::pair<float, const char*> cases[] = {
        {1.0f, "1"},
        {-2.0000002f, "-2.0000002"},
        {0.1f, "0.1"},
        {-4.3711388e-8f, "-4.371139e-08"},
        {-0.70710677f, "-0.70710677"},
        {-0.0f, "-0"},
        {std::numeric_limits<float>::max(), "3.4028235e+38"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
        {std::numeric_limits<float>::infinity(), "\"inf\""},
        {-std::numeric_limits<float>::infinity(), "\"-inf\""},
        {std::numeric_limits<float>::quiet_NaN(), "\"nan\""},
        {FromBits(0xff800001u), "\"nan\""}, // a signalling NaN with the sign bit
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(expected, Json(value));

    // Every finite float written reads back to the same bits.
    for (uint32_t bits = 0; bits < 0xff000000u; bits += 0x00f1a3b7u) {
        // The stride samples 271 patterns of both signs. It is smaller than the gap between the
        // loop's bound and 2^32, so the addition cannot wrap and the loop ends.
        float value = FromBits(bits);
        // Non-finite values are written in quotes, and strtof would stop at the quote and return
        // 0.
        if (!std::isfinite(value)) continue;
        float back = std::strtof(Json(value).c_str(), nullptr);
        // Comparing bytes tells -0 from 0, which == would treat as equal.
        EXPECT_EQ(0, std::memcmp(&back, &value, sizeof value)) << std::hex << bits;
    }
}

// Compares the whole text, so key order, indentation, spacing and the final newline are all fixed.
// Every value in the model is either set here or visible in the expected text as the host made it.
TEST(OutcomeJson, WholeShape) {
    ReferenceHostModel host;
    HostModel* m = host.model();
    HostMaterial* material = m->ops->AddMaterial(m, "Mat0");
    HostTexture* texture = material->ops->AddTexture(material, 0, 1);
    std::strcpy(texture->path, "D:\\art\\skin.blp");
    // Only bit 0 is added. The expected 257 is this 1 plus the 256 that the host had already put
    // in the field.
    texture->flags |= 1;
    m->ops->AllocVertices(m, 1);
    m->vertices[0].x = 0.5f;
    m->vertices[0].y = -1;
    m->vertices[0].z = 2;
    m->ops->AllocInfluences(m, 0, 1)->influences[0] = HostInfluence{0, 1.0f};
    m->ops->AddGroup(m, "Geoset0");
    // The first mesh gets no faces, to show that an empty list stays on one line as "faces": [].
    m->ops->AddMesh(m);
    HostMesh* mesh = m->ops->AddMesh(m);
    mesh->ops->AllocFaces(mesh, 1);
    HostFace& face = mesh->faces[0];
    face.materialIndex = 0;
    face.groupIndex = 0;
    // All corners share vertex 0, but u runs 0, 0.25, 0.5, so corners written in the wrong order
    // would show.
    for (int k = 0; k < 3; ++k) {
        face.vertexIndices[k] = 0;
        face.uvChannels[0][k].u = 0.25f * static_cast<float>(k);
        face.uvChannels[0][k].v = 1;
    }
    HostJoint* joint = m->ops->AddJoint(m, "Bone", -1);
    // Pivot and rotation are written in full because a new joint starts with the host's own
    // values, which would otherwise appear in the text.
    joint->pivot[0] = joint->pivot[1] = joint->pivot[2] = 0;
    joint->rotation[0] = -0.70710677f;
    joint->rotation[1] = joint->rotation[2] = 0;
    joint->rotation[3] = 0.70710677f;

    // The outcome is filled by hand and no plug-in runs, so this test depends only on the writer
    // and the host model.
    RunOutcome outcome;
    outcome.registerResult = 1;
    outcome.extension = "mdx";
    outcome.description = "Importer\r\n";
    outcome.versionText = "2.15";
    outcome.fileTypeName = "T (*.mdx)";
    outcome.read = 1;
    outcome.dialogShown = true;
    outcome.dialog.caption = "Import";
    // Labels are matched by position: version, geosets, materials, textures, bones, helpers,
    // sequences.
    outcome.dialog.labels = {"800", "1", "1", "1", "1", "0", "0"};
    outcome.dialog.lists[0] = {"skin.blp"};
    // Lists 2 and 3 stay empty and print as []. "Two" has no joint in the model, which shows that
    // the dialog part comes from the outcome and not from the host.
    outcome.dialog.lists[1] = {"Bone", "Two"};
    outcome.import = 1;
    // The delimiter json is needed because the text contains a closing parenthesis followed by a
    // quote, in "T (*.mdx)", which would end a plain raw string. Backslashes here are literal, so
    // \r\n stands for the escapes and not for control characters.
    const char* expected = R"json({
  "file": "/m/a.mdx",
  "register": {"result": 1, "extension": "mdx", "description": "Importer\r\n", "version": "2.15", "fileType": "T (*.mdx)"},
  "read": 1,
  "message": "",
  "dialog": {
    "caption": "Import",
    "labels": {"version": "800", "geosets": "1", "materials": "1", "textures": "1", "bones": "1", "helpers": "0", "sequences": "0"},
    "lists": {
      "textures": ["skin.blp"],
      "bones": ["Bone", "Two"],
      "helpers": [],
      "sequences": []
    }
  },
  "import": 1,
  "model": {
    "materials": [
      {"name": "Mat0", "textures": [{"path": "D:\\art\\skin.blp", "flags": 257}]}
    ],
    "vertices": [
      {"position": [0.5, -1, 2], "influences": [[0, 1]]}
    ],
    "groups": ["Geoset0"],
    "meshes": [
      {"faces": []},
      {"faces": [
        {"material": 0, "group": 0, "vertices": [0, 0, 0], "uvs": [[0, 1], [0.25, 1], [0.5, 1]]}
      ]}
    ],
    "joints": [
      {"name": "Bone", "parent": -1, "pivot": [0, 0, 0], "rotation": [-0.70710677, 0, 0, 0.70710677]}
    ]
  }
}
)json";
    EXPECT_EQ(expected, OutcomeJson("/m/a.mdx", outcome, host));
}

TEST(OutcomeJson, CommandsNotIssuedAreNull) {
    ReferenceHostModel host;
    RunOutcome outcome;
    outcome.registerResult = 1;
    outcome.read = 0;
    outcome.message = "No geometry found.";
    std::string json = OutcomeJson("x", outcome, host);
    // A read that answered 0 prints as 0, while the dialog and import left unset print as null.
    // The model part is still written, with empty arrays.
    for (const char* part :
         {"\"read\": 0,", "\"message\": \"No geometry found.\",", "\"dialog\": null,",
          "\"import\": null,", "\"materials\": [],", "\"joints\": []"})
        EXPECT_NE(json.find(part), std::string::npos) << part;
}

} // namespace
