#pragma once
#include <QString>
#include <stdexcept>

namespace orv {

// Raised by the string builder for an index or count outside the content (error number 9,
// "out of range", for callers that report numbers).
class StringBuilderRangeError : public std::out_of_range {
public:
    static constexpr int Number = 9;
    StringBuilderRangeError() : std::out_of_range("L'indice n'appartient pas à la sélection") {}
    int number() const { return Number; }
};

// A growable text buffer for building long texts from many small pieces. The buffer grows by
// whole chunks (8192 characters unless told otherwise) and is padded with spaces, so building
// a text of N characters reallocates about N / chunk times. Positions count 16-bit units.
class cStringBuilder {
public:
    static constexpr int DefaultChunkSize = 8192;

    int Length() const { return length_; }
    int Capacity() const { return static_cast<int>(buffer_.size()); }
    int ChunkSize() const { return chunk_; }
    // Changes the step of later growth; the buffer is left as it is. A step below 1 would
    // never grow the buffer: it is refused with the range error.
    void ChunkSize(int chunk);

    QString ToString() const { return buffer_.left(length_); }
    // Replaces the content; an empty text empties the buffer and gives back its room.
    void TheString(const QString& text);

    void Clear();
    void AppendNL(const QString& text);
    void Append(const QString& text);
    // Inserts before the character at the 0-based index; an index equal to the length appends.
    void Insert(int index, const QString& text);
    void InsertByVal(int index, QString text) { Insert(index, text); }
    void Remove(int index, int count);
    // 1-based position of `text` in the content from the 1-based `start` (0 or below: from
    // the first character), or 0. Mode 1 ignores case, any other mode compares exactly.
    int Find(const QString& text, int start = 0, int compare = 0) const;
    // Gives back spare room beyond one chunk.
    void HeapMinimize();

private:
    void ensureCapacity(qsizetype needed);

    QString buffer_;  // content, then spare room
    int length_ = 0;
    int chunk_ = DefaultChunkSize;
};

}
