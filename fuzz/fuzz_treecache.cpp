// The tree cache files: any file's text is read without harm, and nodes written to a file
// read back the same (texts limited to the file's code page, Windows-1252).
#include "FuzzSupport.h"

#include "platform/Cp1252.h"
#include "shared/TreeCache.h"

#include <algorithm>

namespace {

bool sameNode(const orv::TreeCacheNode& a, const orv::TreeCacheNode& b)
{
    // The number of children is written for information only.
    return a.parentKey == b.parentKey && a.key == b.key && a.text == b.text && a.image == b.image
        && std::max(a.foreColor, 0) == b.foreColor && a.bold == b.bold;
}

QString describe(const orv::TreeCacheNode& n)
{
    return QStringLiteral("[%1|%2|%3|%4|%5|%6]")
        .arg(n.parentKey, n.key, n.text)
        .arg(n.image)
        .arg(n.foreColor)
        .arg(n.bold);
}

int number(orv::fuzz::Input& in)
{
    quint32 v = 0;
    for (int k = 0; k < 4; ++k)
        v = (v << 8) | in.byte();
    return int(v);
}

}

ORV_FUZZ_TARGET(treecache)
{
    // The reader on the bytes as a file holds them.
    orv::parseTreeCache(orv::platform::fromCp1252(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size))));

    // Nodes made of the input: three texts separated by 0x1F, then picture, colour, weight.
    orv::fuzz::Input in(data, size);
    QString label;
    for (const char c : in.piece(0x1E))
        if (QChar::isLetterOrNumber(uchar(c)) && uchar(c) < 0x80)
            label += QLatin1Char(c);
    const QString searchText = orv::platform::fromCp1252(in.piece(0x1E));
    const QString searchLine = label.isEmpty() ? QString() : label + u':' + searchText;
    QList<orv::TreeCacheNode> nodes;
    while (!in.empty() && nodes.size() < 200) {
        orv::TreeCacheNode n;
        n.parentKey = orv::platform::fromCp1252(in.piece(0x1F));
        n.key = orv::platform::fromCp1252(in.piece(0x1F));
        n.text = orv::platform::fromCp1252(in.piece(0x1F));
        n.children = in.byte();
        n.image = number(in);
        n.foreColor = number(in);
        n.bold = in.byte() & 1;
        nodes.append(n);
    }
    const QString path = orv::fuzz::sandboxRoot() + QStringLiteral("/run/arbre.txt");
    ORV_FUZZ_CHECK(orv::writeTreeCache(path, nodes, searchLine), path);
    const orv::TreeCacheContent back = orv::readTreeCache(path);
    QString detail;
    for (const auto& n : nodes)
        detail += describe(n) + u'\n';
    detail += QStringLiteral("read back:\n");
    for (const auto& n : back.nodes)
        detail += describe(n) + u'\n';
    ORV_FUZZ_CHECK(back.nodes.size() == nodes.size(), detail);
    for (qsizetype i = 0; i < nodes.size(); ++i)
        ORV_FUZZ_CHECK(sameNode(nodes[i], back.nodes[i]), detail);
    if (!searchLine.isEmpty()) {
        ORV_FUZZ_CHECK(back.searches.size() == 1, searchLine);
        ORV_FUZZ_CHECK(back.searches[0].label == label && back.searches[0].text == searchText, searchLine);
    } else {
        ORV_FUZZ_CHECK(back.searches.isEmpty(), detail);
    }
    return 0;
}
