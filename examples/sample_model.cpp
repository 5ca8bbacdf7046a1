/*
 * Turns the text of a sample description into MDX bytes in three stages: each line is split into
 * words and parsed into a Description, the references between its parts are checked, and the
 * chunks are written from it. The order of statements matters, because a layer, vertex, triangle,
 * track or key line attaches to the latest block of the fitting kind, and the parser carries that
 * context from line to line. The writing stage indexes, casts and dereferences without tests of
 * its own, so it may run only after the checks have passed. A fault at any stage ends the work
 * with a message.
 */
#include "examples/sample_model.h"

#include <charconv>
#include <cmath>
#include <deque>
#include <set>

#include "tools/mdx_writer/mdx_writer.h"

using namespace tarnvel;

namespace {

// Node flags as the format has them: helpers carry none, bones the bone bit.
constexpr uint32_t kBoneFlags = 0x100;
constexpr uint32_t kHelperFlags = 0;

// One key of a track of any width: the first width floats of each array count and the rest stay
// zero. The tangents also stay zero for the interpolations none and linear, whose key lines do not
// state them.
struct Key {
    uint32_t time = 0;
    float value[4] = {};
    float in[4] = {};
    float out[4] = {};
};

struct Track {
    std::string tag;
    int width = 0; // floats per value
    uint32_t type = 0;
    // The default marks a track that runs on no global sequence, and the reference check lets
    // exactly this value through without looking it up.
    uint32_t globalSequence = kNoGlobalSequence;
    int globalLine = 0;
    std::deque<Key> keys;
};

struct Layer {
    std::vector<int32_t> textures; // by slot; more than one from version 1100 on
    uint32_t filter = 0;
    float alpha = 1.0f;
    bool hd = false;
    int line = 0;
    std::deque<Track> tracks;
};

struct Material {
    std::string shader;
    // Doubles as the sign that a shader was named, since statement lines count from 1 and 0
    // therefore means none.
    int shaderLine = 0;
    std::deque<Layer> layers;
};

struct Texture {
    std::string path;
    uint32_t replaceable = 0;
};

struct Sequence {
    std::string name;
    uint32_t start = 0;
    uint32_t end = 0;
};

// Either group or skin holds the vertex's binding, chosen by skinned; the other keeps its default.
// The line is kept because group and vertex numbers can be checked only after the whole text is
// read.
struct Vertex {
    Vec3 position{};
    TexCoord uv{};
    uint32_t group = 0;
    bool skinned = false;
    VertexSkin skin{};
    int line = 0;
};

struct Triangle {
    uint32_t corners[3] = {};
    int line = 0;
};

struct MatrixGroup {
    std::vector<int32_t> objectIds;
    int line = 0;
};

struct Geoset {
    int32_t material = 0;
    int line = 0;
    int32_t levelOfDetail = 0;
    std::string levelOfDetailName;
    // Nonzero when the geoset line had a lod part, even one that states level 0, so the version
    // check can tell a stated level from the default.
    int levelOfDetailLine = 0;
    int tangentsLine = 0; // 0 when the geoset has no tangents
    std::deque<MatrixGroup> matrixGroups;
    std::deque<Vertex> vertices;
    std::deque<Triangle> triangles;
};

struct GeosetAnimation {
    uint32_t geoset = 0;
    float alpha = 1.0f;
    Vec3 color{1, 1, 1};
    int line = 0;
    std::deque<Track> tracks;
};

// A bone or a helper. The object id is the one stated in the text and need not match the node's
// place in the deque; a parent id of -1 means no parent.
struct Node {
    bool bone = true;
    std::string name;
    int32_t objectId = 0;
    int32_t parentId = -1;
    Vec3 pivot{};
    int line = 0;
    std::deque<Track> tracks;
};

// The whole description as parsed. Textures, materials, geosets and global sequences are referred
// to by their place here, counted from 0 in the order of the text. Adding at the end of a deque
// leaves references to its elements valid, so the parser's pointers to a track or a list of tracks
// outlive later additions.
struct Description {
    bool hasVersion = false;
    uint32_t version = 0;
    std::string modelName;
    std::deque<Sequence> sequences;
    std::vector<uint32_t> globalSequences;
    std::deque<Texture> textures;
    std::deque<Material> materials;
    std::deque<Geoset> geosets;
    std::deque<GeosetAnimation> animations;
    std::deque<Node> nodes;
};

// The words of one line: plain words end at white space, quoted ones at the closing quote.
bool SplitWords(const std::string& line, std::vector<std::string>* words, std::string* error) {
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            // A comment runs to the end of the line, but a # inside quotes belongs to the text:
            // bone "Left # arm" id 0 # note gives the four words bone, Left # arm, id and 0.
            break;
        } else if (c == '"') {
            const size_t close = line.find('"', i + 1);
            if (close == std::string::npos) {
                *error = "a quoted text is not closed";
                return false;
            }
            // The quotes are dropped, so later stages cannot tell a quoted word from a plain one.
            // With quotes at 0 and 3 the text is the 2 characters from 1 on; two quotes side by
            // side give an empty word, which still counts as a word.
            words->push_back(line.substr(i + 1, close - i - 1));
            i = close + 1;
        } else {
            size_t end = i;
            while (end < line.size() && line[end] != ' ' && line[end] != '\t' &&
                   line[end] != '\r' && line[end] != '#')
                ++end;
            words->push_back(line.substr(i, end - i));
            i = end;
        }
    }
    return true;
}

struct NamedNumber {
    const char* name;
    uint32_t value;
};

const NamedNumber kInterpolations[] = {{"none", 0}, {"linear", 1}, {"hermite", 2}, {"bezier", 3}};
const NamedNumber kFilterModes[] = {{"none", 0},     {"transparent", 1}, {"blend", 2},
                                    {"additive", 3}, {"add-alpha", 4},   {"modulate", 5}};

// Reads one statement at a time into the Description. The words, the read position and the line
// number belong to the current statement; the track owner and the last track carry over to the
// next ones. Handlers add their entry before reading its values, so after a failure the model may
// hold a half-filled entry and must be thrown away.
class Parser {
  public:
    explicit Parser(Description* model) : model_(*model) {}

    // The words must not be empty, since the first is read as the keyword without a test; number
    // is the line that messages and later checks refer to.
    bool Statement(int number, std::vector<std::string> words, std::string* error);

  private:
    using Handler = bool (Parser::*)();
    struct Keyword {
        const char* word;
        Handler handler;
    };
    static const Keyword kKeywords[];

    // Reading the words of the current statement; each fails with a message naming what was
    // expected.
    bool Fail(const std::string& what) {
        error_ = what;
        return false;
    }
    bool Next(const char* what, std::string* word) {
        if (next_ >= words_.size()) return Fail("expected " + std::string(what));
        *word = words_[next_++];
        return true;
    }
    bool Word(const char* expected) {
        std::string word;
        if (!Next(expected, &word)) return false;
        return word == expected || Fail("expected " + std::string(expected) + ", found " + word);
    }
    // Whether the next word is a whole integer, left unread.
    bool NextIsInteger() const {
        // Lets a layer line find the end of its texture list. The 64-bit type matters: 3000000000
        // still counts as an integer here and is then refused as a texture number, instead of
        // being taken for the start of the options.
        if (next_ >= words_.size()) return false;
        const std::string& word = words_[next_];
        int64_t value = 0;
        const std::from_chars_result r =
            std::from_chars(word.data(), word.data() + word.size(), value);
        return r.ec == std::errc() && r.ptr == word.data() + word.size();
    }
    // Consumes the word only on a match, so optional parts must come in the order in which a
    // handler asks for them. In "layer 0 hd alpha 0.5" the alpha has been asked for before hd is
    // reached, and the statement fails with "unexpected alpha".
    bool Optional(const char* word) {
        if (next_ < words_.size() && words_[next_] == word) {
            ++next_;
            return true;
        }
        return false;
    }
    // The type of value sets the accepted range: an unsigned target refuses -1, and a number too
    // large for the type fails too. The whole word must be used up, so 3x is an error and not 3.
    template <typename T>
    bool Number(const char* what, T* value) {
        std::string word;
        if (!Next(what, &word)) return false;
        const char* end = word.data() + word.size();
        const std::from_chars_result r = std::from_chars(word.data(), end, *value);
        if (r.ec != std::errc() || r.ptr != end)
            return Fail("expected " + std::string(what) + ", found " + word);
        return true;
    }
    bool Floats(const char* what, int count, float* values) {
        for (int i = 0; i < count; ++i)
            if (!Number(what, &values[i])) return false;
        return true;
    }
    bool Vector(const char* what, Vec3* v) {
        return Number(what, &v->x) && Number(what, &v->y) && Number(what, &v->z);
    }
    template <size_t N>
    bool Named(const char* what, const NamedNumber (&table)[N], uint32_t* value) {
        std::string word;
        if (!Next(what, &word)) return false;
        for (const NamedNumber& entry : table) {
            if (word == entry.name) {
                *value = entry.value;
                return true;
            }
        }
        return Fail("unknown " + std::string(what) + " " + word);
    }
    // Run after every handler that succeeds, which is why handlers can simply stop reading: words
    // left over become an error here instead of being ignored.
    bool Done() { return next_ == words_.size() || Fail("unexpected " + words_[next_]); }

    // Blocks that later statements belong to.
    template <typename T>
    bool Open(std::deque<T>& blocks, const char* statement, const char* block, T** current) {
        if (blocks.empty())
            return Fail(std::string(statement) + " comes before any " + std::string(block));
        *current = &blocks.back();
        return true;
    }
    // Names the list that the next track statements add to. Clearing the last track stops a key
    // line from landing in a track of the previous block. A null owner comes with an empty kind,
    // which makes the track statements fail before they use the pointer.
    void TakeTracks(std::deque<Track>* owner, const char* kind) {
        trackOwner_ = owner;
        trackOwnerKind_ = kind;
        lastTrack_ = nullptr;
    }

    bool Version();
    bool ModelName();
    bool SequenceEntry();
    bool GlobalSequence();
    bool TextureEntry();
    bool MaterialEntry();
    bool LayerEntry();
    bool GeosetEntry();
    bool Matrices();
    bool TangentsEntry();
    bool VertexEntry();
    bool TriangleEntry();
    bool GeosetAnimationEntry();
    bool Bone() { return NodeEntry(true); }
    bool Helper() { return NodeEntry(false); }
    bool NodeEntry(bool bone);
    bool Translation() { return NodeTrack("KGTR", 3); }
    bool Rotation() { return NodeTrack("KGRT", 4); }
    bool Scaling() { return NodeTrack("KGSC", 3); }
    bool NodeTrack(const char* tag, int width);
    bool Alpha();
    bool TrackEntry(const char* tag, int width);
    bool KeyEntry();

    Description& model_;
    std::vector<std::string> words_;
    // Index of the next unread word; it starts at 1 for each statement because word 0 is the
    // keyword.
    size_t next_ = 0;
    int line_ = 0;
    std::string error_;
    // Points into the model, at the tracks of the latest layer, geoset animation or node; null
    // when the latest block takes no tracks itself.
    std::deque<Track>* trackOwner_ = nullptr;
    const char* trackOwnerKind_ = "";
    Track* lastTrack_ = nullptr;
};

const Parser::Keyword Parser::kKeywords[] = {
    {"version", &Parser::Version},
    {"model", &Parser::ModelName},
    {"sequence", &Parser::SequenceEntry},
    {"global-sequence", &Parser::GlobalSequence},
    {"texture", &Parser::TextureEntry},
    {"material", &Parser::MaterialEntry},
    {"layer", &Parser::LayerEntry},
    {"geoset", &Parser::GeosetEntry},
    {"matrices", &Parser::Matrices},
    {"tangents", &Parser::TangentsEntry},
    {"vertex", &Parser::VertexEntry},
    {"triangle", &Parser::TriangleEntry},
    {"geoset-animation", &Parser::GeosetAnimationEntry},
    {"bone", &Parser::Bone},
    {"helper", &Parser::Helper},
    {"translation", &Parser::Translation},
    {"rotation", &Parser::Rotation},
    {"scaling", &Parser::Scaling},
    {"alpha", &Parser::Alpha},
    {"key", &Parser::KeyEntry},
};

bool Parser::Statement(int number, std::vector<std::string> words, std::string* error) {
    words_ = std::move(words);
    next_ = 1;
    line_ = number;
    for (const Keyword& keyword : kKeywords) {
        if (words_[0] == keyword.word) {
            // The leftover test runs only if the handler succeeded, so the message reported is
            // that of the first fault in the line.
            if ((this->*keyword.handler)() && Done()) return true;
            *error = error_;
            return false;
        }
    }
    *error = "unknown statement " + words_[0];
    return false;
}

bool Parser::Version() {
    model_.hasVersion = true;
    return Number("a version number", &model_.version);
}

bool Parser::ModelName() {
    return Next("a model name", &model_.modelName);
}

bool Parser::SequenceEntry() {
    Sequence& s = model_.sequences.emplace_back();
    return Next("a sequence name", &s.name) && Number("a first time", &s.start) &&
           Number("a last time", &s.end);
}

bool Parser::GlobalSequence() {
    uint32_t duration = 0;
    if (!Number("a duration", &duration)) return false;
    model_.globalSequences.push_back(duration);
    return true;
}

bool Parser::TextureEntry() {
    Texture& t = model_.textures.emplace_back();
    if (!Next("a texture path", &t.path)) return false;
    return !Optional("replaceable") || Number("a replaceable id", &t.replaceable);
}

bool Parser::MaterialEntry() {
    Material& m = model_.materials.emplace_back();
    // A material has no tracks of its own: until its first layer, an alpha or key line is refused
    // rather than added to the layer of the material before.
    TakeTracks(nullptr, "");
    if (!Optional("shader")) return true;
    m.shaderLine = line_;
    return Next("a shader name", &m.shader);
}

bool Parser::LayerEntry() {
    Material* material = nullptr;
    if (!Open(model_.materials, "layer", "material", &material)) return false;
    Layer& layer = material->layers.emplace_back();
    layer.line = line_;
    TakeTracks(&layer.tracks, "layer");
    // Reading at least one number guarantees that every layer has a texture, which the writer
    // relies on when it takes the first one. For "layer 0 1 filter blend alpha 0.5" the loop stops
    // at filter with textures 0 and 1, and the filter becomes 2.
    do {
        int32_t texture = -1;
        if (!Number("a texture number", &texture)) return false;
        layer.textures.push_back(texture);
    } while (NextIsInteger());
    if (Optional("filter") && !Named("filter mode", kFilterModes, &layer.filter)) return false;
    if (Optional("alpha") && !Number("an alpha value", &layer.alpha)) return false;
    layer.hd = Optional("hd");
    return true;
}

bool Parser::GeosetEntry() {
    Geoset& g = model_.geosets.emplace_back();
    g.line = line_;
    TakeTracks(nullptr, "");
    if (!Number("a material number", &g.material)) return false;
    if (!Optional("lod")) return true;
    g.levelOfDetailLine = line_;
    if (!Number("a level of detail", &g.levelOfDetail)) return false;
    // The name may be left out, so "geoset 0 lod 1" is complete; if a word follows, it is the
    // name, whatever it says.
    return next_ == words_.size() || Next("a level of detail name", &g.levelOfDetailName);
}

bool Parser::TangentsEntry() {
    Geoset* g = nullptr;
    if (!Open(model_.geosets, "tangents", "geoset", &g)) return false;
    g->tangentsLine = line_;
    return true;
}

bool Parser::Matrices() {
    Geoset* g = nullptr;
    if (!Open(model_.geosets, "matrices", "geoset", &g)) return false;
    MatrixGroup& group = g->matrixGroups.emplace_back();
    group.line = line_;
    // All words to the end of the line are object ids, and at least one is required, so no group
    // is empty. The nodes may be stated later in the text, so the ids are looked up only after
    // parsing.
    do {
        int32_t id = 0;
        if (!Number("an object id", &id)) return false;
        group.objectIds.push_back(id);
    } while (next_ < words_.size());
    return true;
}

bool Parser::VertexEntry() {
    Geoset* g = nullptr;
    if (!Open(model_.geosets, "vertex", "geoset", &g)) return false;
    Vertex& v = g->vertices.emplace_back();
    v.line = line_;
    if (!Vector("a coordinate", &v.position) || !Number("a texture coordinate", &v.uv.u) ||
        !Number("a texture coordinate", &v.uv.v))
        return false;
    // A vertex line ends either in one matrix group number or in the word skin and its pairs,
    // never in both: "skin 2 255" fills slot 0 with bone 2 and weight 255.
    if (!Optional("skin")) return Number("a matrix group number", &v.group);
    // Bone index and weight pairs; the slots left over stay bone 0 of weight 0.
    v.skinned = true;
    size_t slot = 0;
    do {
        // Tested before the pair is read, so a fifth pair is refused and nothing is written past
        // slot 3.
        if (slot == 4) return Fail("a vertex has at most four skin slots");
        if (!Number("a skin bone index", &v.skin.bones[slot]) ||
            !Number("a skin weight", &v.skin.weights[slot]))
            return false;
        ++slot;
    } while (next_ < words_.size());
    return true;
}

bool Parser::TriangleEntry() {
    Geoset* g = nullptr;
    if (!Open(model_.geosets, "triangle", "geoset", &g)) return false;
    Triangle& t = g->triangles.emplace_back();
    t.line = line_;
    for (uint32_t& corner : t.corners)
        if (!Number("a vertex number", &corner)) return false;
    return true;
}

bool Parser::GeosetAnimationEntry() {
    GeosetAnimation& a = model_.animations.emplace_back();
    a.line = line_;
    TakeTracks(&a.tracks, "geoset-animation");
    if (!Number("a geoset number", &a.geoset)) return false;
    if (Optional("alpha") && !Number("an alpha value", &a.alpha)) return false;
    return !Optional("color") || Vector("a colour component", &a.color);
}

// The words id, parent and pivot are required and their order is fixed, as in "bone Root id 0
// parent -1 pivot 0 0 0".
bool Parser::NodeEntry(bool bone) {
    Node& n = model_.nodes.emplace_back();
    n.bone = bone;
    n.line = line_;
    TakeTracks(&n.tracks, "node");
    return Next("a node name", &n.name) && Word("id") && Number("an object id", &n.objectId) &&
           Word("parent") && Number("a parent object id", &n.parentId) && Word("pivot") &&
           Vector("a pivot coordinate", &n.pivot);
}

bool Parser::NodeTrack(const char* tag, int width) {
    // The comparison is made on the text, since comparing two char pointers would compare
    // addresses. A match also guarantees that the owner pointer is set, because only NodeEntry
    // hands over this kind.
    if (std::string(trackOwnerKind_) != "node")
        return Fail(words_[0] + " belongs to a bone or a helper");
    return TrackEntry(tag, width);
}

bool Parser::Alpha() {
    const std::string owner = trackOwnerKind_;
    // The same word gives a different track tag depending on the block it follows, and both kinds
    // hold one float per key.
    if (owner == "layer") return TrackEntry("KMTA", 1);
    if (owner == "geoset-animation") return TrackEntry("KGAO", 1);
    return Fail("alpha belongs to a layer or a geoset animation");
}

// Callers have checked the owner's kind, so the pointer is not null here. Width and interpolation
// are settled before any key is read, because they decide how many numbers a key line must have.
bool Parser::TrackEntry(const char* tag, int width) {
    Track& t = trackOwner_->emplace_back();
    t.tag = tag;
    t.width = width;
    lastTrack_ = &t;
    if (!Named("interpolation", kInterpolations, &t.type)) return false;
    if (!Optional("global")) return true;
    t.globalLine = line_;
    return Number("a global sequence number", &t.globalSequence);
}

bool Parser::KeyEntry() {
    if (lastTrack_ == nullptr) return Fail("key comes before any track");
    Key& key = lastTrack_->keys.emplace_back();
    const int width = lastTrack_->width;
    if (!Number("a time", &key.time) || !Floats("a key value", width, key.value)) return false;
    // Types 0 and 1 stop after the value; hermite and bezier need both tangents, each as wide as
    // the value. A linear rotation key is thus a time and 4 floats, a hermite one a time and 12
    // floats with the words in and out between them.
    if (lastTrack_->type <= 1) return true;
    return Word("in") && Floats("an in-tangent", width, key.in) && Word("out") &&
           Floats("an out-tangent", width, key.out);
}

// Answers false so that a check can report and leave in a single return statement.
bool AtLine(int line, const std::string& what, std::string* error) {
    *error = "line " + std::to_string(line) + ": " + what;
    return false;
}

// What only newer versions have: shader names in 900 and 1000, layers of several textures and
// HD layers from 1100, levels of detail, tangents and skin weights from 900.
bool CheckVersionFeatures(const Description& model, std::string* error) {
    const uint32_t layout = MdxLayoutOf(model.version);
    for (const Material& m : model.materials) {
        if (m.shaderLine != 0 && layout != 900 && layout != 1000)
            return AtLine(m.shaderLine, "shader names belong to versions 900 to 1099", error);
        for (const Layer& l : m.layers) {
            if (l.textures.size() > 1 && layout < 1100)
                return AtLine(l.line, "layers of several textures need version 1100", error);
            if (l.hd && layout < 1100) return AtLine(l.line, "hd layers need version 1100", error);
        }
    }
    for (const Geoset& g : model.geosets) {
        if (layout >= 900) {
            bool skinned = false;
            for (const Vertex& v : g.vertices) {
                // Each vertex is compared with the one before it. The first is exempt because it
                // has none, and the starting value false would otherwise refuse a geoset that is
                // skinned throughout. A mix must not pass, since the writer adds skin entries for
                // skinned vertices alone and the list would come out shorter than the positions.
                if (&v != &g.vertices.front() && v.skinned != skinned)
                    return AtLine(v.line, "a geoset's vertices are all skinned or none", error);
                skinned = v.skinned;
            }
            continue;
        }
        if (g.levelOfDetailLine != 0)
            return AtLine(g.levelOfDetailLine, "levels of detail need version 900", error);
        if (g.tangentsLine != 0) return AtLine(g.tangentsLine, "tangents need version 900", error);
        for (const Vertex& v : g.vertices)
            if (v.skinned) return AtLine(v.line, "skin weights need version 900", error);
    }
    return true;
}

// References between the parts of the description, which a statement alone cannot check.
bool CheckReferences(const Description& model, std::string* error) {
    if (!model.hasVersion) {
        *error = "no version";
        return false;
    }
    if (!CheckVersionFeatures(model, error)) return false;
    // Filling the set also refuses duplicates. With n different ids, a smallest of 0 and a largest
    // of n - 1 prove that every number between is present, so looking at both ends is enough: 0,
    // 1, 3 fails because 3 is not 2.
    std::set<int32_t> ids;
    for (const Node& n : model.nodes) {
        if (!ids.insert(n.objectId).second)
            return AtLine(n.line, "object id " + std::to_string(n.objectId) + " is taken", error);
    }
    // Pivot points are stored by object id, so the ids must leave no gap.
    if (!ids.empty() && (*ids.begin() != 0 || *ids.rbegin() != int32_t(ids.size()) - 1)) {
        *error = "object ids must run from 0 to the number of nodes - 1";
        return false;
    }
    // A second pass, because a parent may be stated after its child and the set of ids must be
    // complete first.
    for (const Node& n : model.nodes) {
        if (n.parentId != -1 && ids.count(n.parentId) == 0)
            return AtLine(n.line, "no node has the parent's object id", error);
    }
    // Shared by nodes, geoset animations and layers. The message points at the track's own line if
    // it had a global part, otherwise at the line of the block passed in.
    auto checkGlobals = [&](const std::deque<Track>& tracks, int line) {
        for (const Track& t : tracks) {
            if (t.globalSequence != kNoGlobalSequence &&
                t.globalSequence >= model.globalSequences.size())
                return AtLine(t.globalLine != 0 ? t.globalLine : line, "no such global sequence",
                              error);
        }
        return true;
    };
    for (const Node& n : model.nodes)
        if (!checkGlobals(n.tracks, n.line)) return false;
    for (const GeosetAnimation& a : model.animations) {
        if (!checkGlobals(a.tracks, a.line)) return false;
        if (a.geoset >= model.geosets.size()) return AtLine(a.line, "no such geoset", error);
    }
    for (const Material& m : model.materials) {
        for (const Layer& l : m.layers) {
            if (!checkGlobals(l.tracks, l.line)) return false;
            for (int32_t texture : l.textures) {
                if (texture < 0 || size_t(texture) >= model.textures.size())
                    return AtLine(l.line, "no such texture", error);
            }
        }
    }
    for (const Geoset& g : model.geosets) {
        if (g.material < 0 || size_t(g.material) >= model.materials.size())
            return AtLine(g.line, "no such material", error);
        // Triangle corners are written as 16-bit numbers; with at most 65535 vertices the highest
        // index is 65534, which fits.
        if (g.vertices.size() > 0xFFFF) return AtLine(g.line, "too many vertices", error);
        // The group of a vertex is written as one byte, so 256 groups, numbered 0 to 255, are the
        // most that it can name.
        if (g.matrixGroups.size() > 0x100) return AtLine(g.line, "too many matrix groups", error);
        for (const MatrixGroup& group : g.matrixGroups) {
            for (int32_t id : group.objectIds)
                if (ids.count(id) == 0) return AtLine(group.line, "no node has that id", error);
        }
        // Skin bone indices may name no group at all: such slots give no influence.
        for (const Vertex& v : g.vertices) {
            if (!v.skinned && v.group >= g.matrixGroups.size())
                return AtLine(v.line, "no such matrix group", error);
        }
        // Done after parsing, so a triangle may come before the vertices that it names.
        for (const Triangle& t : g.triangles) {
            for (uint32_t corner : t.corners)
                if (corner >= g.vertices.size()) return AtLine(t.line, "no such vertex", error);
        }
    }
    return true;
}

// The writer has its own key type for each width, so the general keys are copied into the matching
// one. Widths are 1, 3 or 4, which leaves 4 for the last part. Tangents are handed over for every
// interpolation, as zeros where the text had none.
ByteWriter TrackBytes(const Track& t) {
    if (t.width == 1) {
        std::vector<FloatTrackKey> keys;
        for (const Key& k : t.keys)
            keys.push_back({k.time, k.value[0], k.in[0], k.out[0]});
        return FloatTrack(t.tag, t.type, keys, t.globalSequence);
    }
    if (t.width == 3) {
        std::vector<Vec3TrackKey> keys;
        for (const Key& k : t.keys)
            keys.push_back({k.time,
                            {k.value[0], k.value[1], k.value[2]},
                            {k.in[0], k.in[1], k.in[2]},
                            {k.out[0], k.out[1], k.out[2]}});
        return Vec3Track(t.tag, t.type, keys, t.globalSequence);
    }
    std::vector<QuaternionTrackKey> keys;
    for (const Key& k : t.keys)
        keys.push_back({k.time,
                        {k.value[0], k.value[1], k.value[2], k.value[3]},
                        {k.in[0], k.in[1], k.in[2], k.in[3]},
                        {k.out[0], k.out[1], k.out[2], k.out[3]}});
    return QuaternionTrack(t.tag, t.type, keys, t.globalSequence);
}

// The box around a geoset's vertices: centre, half the diagonal, corners.
MdxExtent ExtentOf(const Geoset& g) {
    MdxExtent e;
    // Starting from the first vertex keeps the origin out of the box unless the vertices reach it.
    // A geoset without vertices gets a box of no size at the origin and radius 0.
    e.minimum = e.maximum = g.vertices.empty() ? Vec3{} : g.vertices.front().position;
    for (const Vertex& v : g.vertices) {
        e.minimum = {std::fmin(e.minimum.x, v.position.x), std::fmin(e.minimum.y, v.position.y),
                     std::fmin(e.minimum.z, v.position.z)};
        e.maximum = {std::fmax(e.maximum.x, v.position.x), std::fmax(e.maximum.y, v.position.y),
                     std::fmax(e.maximum.z, v.position.z)};
    }
    const float dx = e.maximum.x - e.minimum.x;
    const float dy = e.maximum.y - e.minimum.y;
    const float dz = e.maximum.z - e.minimum.z;
    // Sides of 2, 3 and 6 give a diagonal of 7 and so a radius of 3.5.
    e.radius = std::sqrt(dx * dx + dy * dy + dz * dz) * 0.5f;
    return e;
}

// Smooth normals pointing away from the middle of the box, which suits the closed shapes of a
// small sample; the importer does not read them.
std::vector<Vec3> NormalsOf(const Geoset& g, const MdxExtent& box) {
    const Vec3 middle{(box.minimum.x + box.maximum.x) * 0.5f,
                      (box.minimum.y + box.maximum.y) * 0.5f,
                      (box.minimum.z + box.maximum.z) * 0.5f};
    std::vector<Vec3> normals;
    for (const Vertex& v : g.vertices) {
        const Vec3 d{v.position.x - middle.x, v.position.y - middle.y, v.position.z - middle.z};
        const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        // An offset of (3, 4, 0) has length 5 and gives (0.6, 0.8, 0). A vertex exactly in the
        // middle has no direction, so it gets straight up instead of a division by zero.
        normals.push_back(length > 0 ? Vec3{d.x / length, d.y / length, d.z / length}
                                     : Vec3{0, 0, 1});
    }
    return normals;
}

// Tangents across the normals, level with the ground where the normal allows; the importer
// passes over them.
std::vector<Tangent> TangentsOf(const std::vector<Vec3>& normals) {
    std::vector<Tangent> tangents;
    for (const Vec3& n : normals) {
        const float length = std::sqrt(n.x * n.x + n.y * n.y);
        // Turning the horizontal part by a quarter gives a vector at right angles to the normal:
        // (0.6, 0, 0.8) has horizontal length 0.6 and gives (0, 1, 0). A normal that is vertical
        // or nearly so has no usable horizontal part and takes the x axis.
        tangents.push_back(length > 1e-6f ? Tangent{-n.y / length, n.x / length, 0, 1}
                                          : Tangent{1, 0, 0, 1});
    }
    return tangents;
}

// Turns the description's per-vertex records into the separate lists that the writer takes.
// Positions, texture coordinates, groups and normals keep the same order and length, so one index
// means the same vertex in all of them.
void WriteGeoset(const Geoset& g, size_t sequenceCount, MdxGeoset& out) {
    std::vector<Vec3> positions;
    std::vector<TexCoord> uvs;
    std::vector<uint8_t> groups;
    std::vector<VertexSkin> skin;
    for (const Vertex& v : g.vertices) {
        positions.push_back(v.position);
        uvs.push_back(v.uv);
        // Skinned geosets keep no group per vertex, as the files that carry skin weights do.
        groups.push_back(v.skinned ? uint8_t(255) : uint8_t(v.group));
        if (v.skinned) skin.push_back(v.skin);
    }
    std::vector<uint16_t> corners;
    for (const Triangle& t : g.triangles)
        for (uint32_t corner : t.corners)
            corners.push_back(uint16_t(corner));
    // The groups are flattened into sizes and one run of ids: groups (0, 1) and (2) become sizes
    // 2, 1 and ids 0, 1, 2. Both lists must keep the order of the groups, because vertices name a
    // group by its place.
    std::vector<uint32_t> sizes;
    std::vector<uint32_t> objectIds;
    for (const MatrixGroup& group : g.matrixGroups) {
        sizes.push_back(uint32_t(group.objectIds.size()));
        for (int32_t id : group.objectIds)
            objectIds.push_back(uint32_t(id));
    }
    // One extent per sequence, as the format keeps them; the sample's geosets do not move far.
    const MdxExtent box = ExtentOf(g);
    const std::vector<MdxExtent> extents(sequenceCount, box);

    // All triangles form a single face group whose size counts corners, not triangles: two
    // triangles give 6.
    constexpr uint32_t kTriangleFaces = 4;
    const std::vector<Vec3> normals = NormalsOf(g, box);
    out.Vertices(positions)
        .Normals(normals)
        .FaceTypes({kTriangleFaces})
        .FaceGroups({uint32_t(corners.size())})
        .Triangles(corners)
        .VertexGroups(groups)
        .MatrixGroups(sizes)
        .MatrixIndices(objectIds, uint32_t(g.material), extents)
        .LevelOfDetail(g.levelOfDetail, g.levelOfDetailName);
    if (g.tangentsLine != 0) out.Tangents(TangentsOf(normals));
    // The skin list is empty for a geoset bound by matrix groups, and the call is then left out
    // altogether.
    if (!skin.empty()) out.Skin(skin);
    out.TexCoordSets(1).TexCoords(uvs);
}

// The chunks in the order that model files keep them.
std::vector<uint8_t> WriteModel(const Description& model) {
    MdxWriter w;
    w.Version(model.version);
    w.Model(model.modelName);
    for (const Sequence& s : model.sequences)
        w.Sequence(s.name, s.start, s.end);
    if (!model.globalSequences.empty()) w.GlobalSequences(model.globalSequences);
    for (const Material& m : model.materials) {
        MdxMaterial& material = w.Material().Shader(m.shader);
        for (const Layer& l : m.layers) {
            // Taking the first texture without a test holds because the parser refuses a layer
            // that has none.
            MdxLayer& layer = material.Layer(l.textures.front(), l.alpha).FilterMode(l.filter);
            if (l.hd) layer.ShaderType(1);
            // Layers with one texture skip the loop, as the texture given above is enough. With
            // two, both slots 0 and 1 are stated, so the first texture is passed again with its
            // slot number.
            for (size_t slot = 0; l.textures.size() > 1 && slot < l.textures.size(); ++slot)
                layer.Texture(l.textures[slot], uint32_t(slot));
            for (const Track& t : l.tracks)
                layer.RawTrack(TrackBytes(t));
        }
    }
    for (const Texture& t : model.textures)
        w.Texture(t.path, t.replaceable);
    for (const Geoset& g : model.geosets)
        WriteGeoset(g, model.sequences.size(), w.Geoset());
    for (const GeosetAnimation& a : model.animations) {
        MdxGeosetAnimation& animation = w.GeosetAnimation(a.geoset);
        animation.alpha = a.alpha;
        animation.color = a.color;
        for (const Track& t : a.tracks)
            animation.RawTrack(TrackBytes(t));
    }
    // Bones and then helpers, each kind in one chunk.
    for (bool bones : {true, false}) {
        // Each pass goes over all nodes and keeps those of its kind, so bones and helpers may be
        // mixed in the text and still keep their order within the kind.
        for (const Node& n : model.nodes) {
            if (n.bone != bones) continue;
            MdxNode& node = bones ? w.Bone(n.name, n.objectId, n.parentId)
                                  : w.Helper(n.name, n.objectId, n.parentId);
            node.Flags(bones ? kBoneFlags : kHelperFlags);
            for (const Track& t : n.tracks)
                node.RawTrack(TrackBytes(t));
        }
    }
    // Pivots go out by object id, whatever the order of the text: nodes stated with ids 2, 0, 1
    // are written as 0, 1, 2. Every slot is filled only because the ids were checked to run from 0
    // without a gap; otherwise a null pointer would be read below.
    std::vector<const Node*> byId(model.nodes.size());
    for (const Node& n : model.nodes)
        byId[size_t(n.objectId)] = &n;
    for (const Node* n : byId)
        w.Pivot(n->pivot);
    return w.Bytes();
}

} // namespace

bool BuildSampleModel(const std::string& description, std::vector<uint8_t>* bytes,
                      std::string* error) {
    // Cleared first, so that each early return leaves the caller with no bytes, even if the vector
    // held some before.
    bytes->clear();
    Description model;
    Parser parser(&model);
    int number = 0;
    size_t start = 0;
    // The test includes the end itself, so a last line without a line break is read too. For a
    // text of 2 characters ending in a break, the lines start at 0 and 2, the second is empty, and
    // start then becomes 3 and ends the loop.
    while (start <= description.size()) {
        size_t end = description.find('\n', start);
        if (end == std::string::npos) end = description.size();
        // Blank and comment lines are counted although they reach no handler, so the numbers in
        // messages match the lines of the text.
        ++number;
        std::vector<std::string> words;
        std::string what;
        if (!SplitWords(description.substr(start, end - start), &words, &what) ||
            (!words.empty() && !parser.Statement(number, std::move(words), &what)))
            return AtLine(number, what, error);
        start = end + 1;
    }
    // Must come between parsing and writing: it needs the complete model, and the writer depends
    // on what it has proved.
    if (!CheckReferences(model, error)) return false;
    *bytes = WriteModel(model);
    return true;
}
