/*
 * Expands a reason's template into a caller's fixed buffer. ExpandReasonTemplate walks the text,
 * takes the values in order and hands each to the TextOut method for its letter; WordsFor and
 * Singular fit the nouns to the numbers. All output ends up in TextOut::Char, the one place that
 * checks for room. No NUL is written here: the caller puts it at text[length].
 */
#include "common/reason_template.h"

#include <cstring>

#include "common/failure.h"
#include "common/sentence_parts.h"

namespace tarnvel {

namespace {

void Digits(TextOut& out, uint64_t value, bool separated) {
    char digits[kNumberTextSize];
    WriteNumber(value, separated, digits);
    out.Text(digits);
}

// The noun at rest (after its space) in the singular when it is one of the reasons' nouns;
// answers where the noun ends, or rest when there is none.
const char* Singular(TextOut& out, const char* rest) {
    // The leading space makes a noun match only right after its number. A noun that is not listed
    // stays as the template has it, so a new template may need a new row.
    static const char* const kPlurals[][2] = {{" bytes", " byte"},
                                              {" faces", " face"},
                                              {" groups", " group"},
                                              {" materials", " material"},
                                              {" vertices", " vertex"}};
    for (const auto& noun : kPlurals) {
        const size_t n = std::strlen(noun[0]);
        if (std::strncmp(rest, noun[0], n) != 0) continue;
        if (rest[n] >= 'a' && rest[n] <= 'z') continue; // a longer word
        out.Text(noun[1]);
        return rest + n;
    }
    return rest;
}

// How a reason names a count of items: the verb, the noun and the noun for one item.
struct ItemWords {
    const char* verb;
    const char* plural;
    const char* singular;
};

ItemWords WordsFor(CountedItem item) {
    switch (item) {
    case CountedItem::None:
        break;
    case CountedItem::Keys:
        return {"claims", "keys", "key"};
    case CountedItem::Vertices:
        return {"declares", "vertices", "vertex"};
    case CountedItem::Normals:
        return {"declares", "normals", "normal"};
    case CountedItem::FaceTypes:
        return {"declares", "face types", "face type"};
    case CountedItem::FaceGroups:
        return {"declares", "face groups", "face group"};
    case CountedItem::VertexIndices:
        return {"declares", "vertex indices", "vertex index"};
    case CountedItem::VertexGroups:
        return {"declares", "vertex groups", "vertex group"};
    case CountedItem::MatrixGroups:
        return {"declares", "matrix groups", "matrix group"};
    case CountedItem::MatrixIndices:
        return {"declares", "matrix indices", "matrix index"};
    case CountedItem::TextureCoordinates:
        return {"declares", "texture coordinates", "texture coordinate"};
    case CountedItem::Tangents:
        return {"declares", "tangents", "tangent"};
    case CountedItem::SkinWeights:
        return {"declares", "bytes of skin weights", "byte of skin weights"};
    case CountedItem::Extents:
        return {"declares", "extents", "extent"};
    }
    // Also the answer for a number that is no known item, since the item arrives as a plain value
    // and is cast.
    return {"declares", "items", "item"};
}

} // namespace

void TextOut::Char(char c) {
    // The last byte is held back for the caller's NUL: a capacity of 4 takes three characters.
    // Once one character is dropped, all later ones are too, so the result is a true beginning of
    // the full text.
    if (length + 1 < capacity) {
        text[length++] = c;
    } else {
        cut = true;
    }
}

void TextOut::Text(const char* s) {
    while (*s != '\0')
        Char(*s++);
}

void TextOut::Number(uint64_t value) {
    Digits(*this, value, true);
}

void TextOut::Plain(uint64_t value) {
    Digits(*this, value, false);
}

void TextOut::Signed(int64_t value) {
    if (value < 0) Char('-');
    // Negated as unsigned, because the lowest int64_t has no positive counterpart and negating it
    // as signed would overflow.
    Number(value < 0 ? uint64_t(0) - uint64_t(value) : uint64_t(value));
}

void TextOut::Size(uint64_t bytes) {
    const char* const units[] = {"KB", "MB", "GB", "TB"};
    if (bytes < 1024) {
        Number(bytes);
        Text(NounFor(bytes, " byte", " bytes"));
        return;
    }
    // Rounded to nearest, in whole numbers so that every build says the same; the unit is
    // chosen by the rounded count, so that 1023.6 KB is "1.0 MB", not "1,024 KB".
    auto whole = [bytes](uint64_t per) { return bytes / per + (bytes % per >= per / 2 ? 1 : 0); };
    uint64_t unit = 1024;
    int u = 0;
    // Stops at the last unit, so u stays inside units and larger sizes are told in TB, however
    // many.
    while (u < 3 && whole(unit) >= 1024) {
        unit *= 1024;
        ++u;
    }
    // Splitting off the whole units avoids bytes * 10, which could overflow. 1,536 bytes give 10 +
    // 5 = 15 tenths, "1.5 KB"; 10,189 bytes give 90 + 10 = 100, which is no longer below 100 and
    // is told as "10 KB".
    const uint64_t tenths = (bytes / unit) * 10 + ((bytes % unit) * 10 + unit / 2) / unit;
    if (tenths < 100) {
        Number(tenths / 10);
        Char('.');
        Char(char('0' + tenths % 10));
    } else {
        // From the bytes, not from the tenths: 10.45 KB is "10 KB".
        Number(whole(unit));
    }
    Char(' ');
    Text(units[u]);
}

void TextOut::Channels(uint64_t count) {
    if (count != 1) {
        Number(count);
        Char(' ');
    }
    Text(NounFor(count, "one channel", "channels"));
}

void TextOut::Tag(uint64_t value) {
    char tag[kTagTextSize];
    WriteTag(uint32_t(value), tag);
    Text(tag);
}

void ExpandReasonTemplate(const char* text, const uint64_t* values, size_t valueCount,
                          const char* detail, TextOut& out) {
    size_t next = 0;
    const auto take = [&] { return next < valueCount ? values[next++] : 0; };
    for (const char* p = text; *p != '\0';) {
        // A "%" at the end or before an unknown letter is copied as it stands. The NUL test must
        // come before strchr, which also finds the terminating NUL; p would then step past the end
        // of the template.
        if (*p != '%' || p[1] == '\0' || std::strchr("ndvbtics", p[1]) == nullptr) {
            out.Char(*p++);
            continue;
        }
        const char kind = p[1];
        p += 2;
        // Handled before take(), so %s uses up no value and the numbers after it keep their order.
        if (kind == 's') {
            if (detail != nullptr) out.Text(detail);
            continue;
        }
        const uint64_t value = take();
        if (kind == 'n') out.Number(value);
        if (kind == 'v') out.Plain(value);
        if (kind == 'd') out.Signed(int64_t(value));
        if (kind == 'b') out.Size(value);
        if (kind == 't') out.Tag(value);
        if (kind == 'c') out.Channels(value);
        if (kind == 'i') {
            // The second of the two values %i takes: 1 and then Keys gives "claims 1 key".
            const ItemWords words = WordsFor(CountedItem(take()));
            out.Text(words.verb);
            out.Char(' ');
            out.Number(value);
            out.Char(' ');
            out.Text(NounFor(value, words.singular, words.plural));
        }
        // Moves p past the plural that Singular has replaced, so that it is not copied as well.
        if ((kind == 'n' || kind == 'd') && value == 1) p = Singular(out, p);
    }
}

} // namespace tarnvel
