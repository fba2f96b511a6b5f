/*
 * Builds text in a QString whose size serves as capacity, while length_ marks where the content
 * ends. Writers call ensureCapacity before copying raw characters, then update length_. Whatever
 * lies past length_ is leftover or padding, so readers must stop there.
 */
#include "shared/StringBuilder.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace orv {

void cStringBuilder::ChunkSize(int chunk)
{
    if (chunk < 1)
        throw StringBuilderRangeError();
    chunk_ = chunk;
}

void cStringBuilder::ensureCapacity(qsizetype needed)
{
    const qsizetype capacity = buffer_.size();
    if (capacity >= needed)
        return;
    // Rounds the shortfall up to whole chunks: from capacity 0 with chunks of 8192, needing 8193
    // gives 2 chunks, 16384 characters.
    const qsizetype chunks = (needed - capacity + chunk_ - 1) / chunk_;
    const qsizetype grown = capacity + chunks * chunk_;
    // Checked on the rounded capacity and before the resize, so lengths and capacity fit an int
    // and a refusal leaves the content intact.
    if (grown > std::numeric_limits<int>::max())
        throw StringBuilderRangeError();
    buffer_.resize(grown, QLatin1Char(' '));
}

void cStringBuilder::TheString(const QString& text)
{
    if (text.isEmpty()) {
        Clear();
        return;
    }
    ensureCapacity(text.size());
    std::memcpy(buffer_.data(), text.constData(), sizeof(QChar) * text.size());
    length_ = static_cast<int>(text.size());
}

void cStringBuilder::Clear()
{
    buffer_ = QString();
    length_ = 0;
}

void cStringBuilder::AppendNL(const QString& text)
{
    Append(text);
    Append(QStringLiteral("\r\n"));
}

void cStringBuilder::Append(const QString& text)
{
    if (text.isEmpty())
        return;
    ensureCapacity(qsizetype(length_) + text.size());
    std::memcpy(buffer_.data() + length_, text.constData(), sizeof(QChar) * text.size());
    length_ += static_cast<int>(text.size());
}

void cStringBuilder::Insert(int index, const QString& text)
{
    if (index < 0 || index > length_)
        throw StringBuilderRangeError();
    if (text.isEmpty())
        return;
    const qsizetype n = text.size();
    ensureCapacity(qsizetype(length_) + n);
    QChar* d = buffer_.data();
    // The tail shifts first, by memmove because source and destination may overlap.
    std::memmove(d + index + n, d + index, sizeof(QChar) * (length_ - index));
    std::memcpy(d + index, text.constData(), sizeof(QChar) * n);
    length_ += static_cast<int>(n);
}

void cStringBuilder::Remove(int index, int count)
{
    // The sum is widened so that a large count cannot overflow int and pass the check.
    if (index < 0 || count < 0 || index > length_ || qsizetype(index) + count > length_)
        throw StringBuilderRangeError();
    if (count == 0)
        return;
    QChar* d = buffer_.data();
    std::memmove(d + index, d + index + count, sizeof(QChar) * (length_ - index - count));
    length_ -= count;
}

int cStringBuilder::Find(const QString& text, int start, int compare) const
{
    const qsizetype from = start > 0 ? start - 1 : 0;
    // Tested before the empty text, so even an empty search returns 0 in empty content.
    if (from >= length_)
        return 0;
    if (text.isEmpty())
        return static_cast<int>(from) + 1;
    const QStringView content(buffer_.constData(), length_);
    const qsizetype at = content.indexOf(
        text, from, compare == 1 ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return at < 0 ? 0 : static_cast<int>(at) + 1;
}

void cStringBuilder::HeapMinimize()
{
    qsizetype capacity = buffer_.size();
    if (capacity - length_ <= chunk_)
        return;
    // With 24576 of capacity, 100 characters and chunks of 8192, this stops at 8192.
    while (capacity - length_ > chunk_)
        capacity -= chunk_;
    buffer_.truncate(capacity);
    buffer_.squeeze();
}

}
