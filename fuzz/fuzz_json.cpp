// Any text through the lenient JSON reader (the token answers and calendar events Google
// sends): every call returns, the tree it gives is no deeper than the reader's limit, names
// are unique in each dictionary and the error text stays bounded. The same text through the
// JSON node tree: a refusal or a tree whose JSON text reads back to the same text.
#include "FuzzSupport.h"

#include "google/JNode.h"
#include "google/JsonReader.h"

#include <QSet>

namespace {

int jsonFuzzWalk(const orv::google::JsonValue& v, int depth)
{
    using Kind = orv::google::JsonValue::Kind;
    int deepest = depth;
    if (v.kind() == Kind::Dictionary) {
        QSet<QString> seen;
        for (const auto& [name, member] : v.dictionary()->items()) {
            ORV_FUZZ_CHECK(!seen.contains(name), name);
            seen.insert(name);
            deepest = std::max(deepest, jsonFuzzWalk(member, depth + 1));
        }
    } else if (v.kind() == Kind::Collection) {
        for (const auto& item : v.collection()->items())
            deepest = std::max(deepest, jsonFuzzWalk(item, depth + 1));
    } else if (v.kind() == Kind::Number) {
        orv::google::JsonDecimal again;
        ORV_FUZZ_CHECK(orv::google::JsonDecimal::fromText(v.number().toString(), again)
                           == orv::google::JsonDecimal::Conversion::Ok && again == v.number(),
                       v.number().toString());
    }
    return deepest;
}

}  // namespace

ORV_FUZZ_TARGET(json)
{
    if (size == 0)
        return 0;
    // The first byte chooses how the bytes become text: UTF-8 as Google sends it, or every
    // UTF-16 code unit (lone surrogates included) as the reader may be handed.
    const QString text = data[0] & 1 ? orv::fuzz::utf16(data + 1, size - 1) : orv::fuzz::utf8(data + 1, size - 1);
    const orv::google::JsonValue v = orv::google::ParseJson(text);
    const QString errors = orv::google::JsonErrorText();
    ORV_FUZZ_CHECK(errors.size() <= orv::google::kJsonMaxErrorText + 2, QString::number(errors.size()));
    ORV_FUZZ_CHECK(jsonFuzzWalk(v, 0) <= orv::google::kJsonMaxDepth, QStringLiteral("too deep"));

    orv::google::JNode node;
    try {
        node.setJSON(text);
    } catch (const orv::google::JNodeError&) {
        return 0;
    }
    QString written;
    try {
        written = node.JSON(QStringLiteral("  "));
    } catch (const orv::google::JNodeError&) {
        return 0;  // a tree deeper than the writer's limit
    }
    orv::google::JNode again;
    again.setJSON(written);
    ORV_FUZZ_CHECK(again.JSON(QStringLiteral("  ")) == written, written);
    return 0;
}
