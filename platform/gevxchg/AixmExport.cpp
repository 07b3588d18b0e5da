/*
 * Runs an export from the request text to a finished file, and keeps the registry in which feature
 * kinds are found by key. RunExport lets the kind read its objects, splits them into chunks and
 * counts beforehand which gml:id each chunk starts with. A few threads then write the chunks into
 * separate pieces of text, while the calling thread appends the pieces in order, counts the
 * objects and reports progress. The kind is shared by these threads without a lock, so it must be
 * fully read before they start and must not change while they write.
 */
#include "AixmFeatures.h"

#include <libxml/parser.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace aixm {

namespace {

// A static inside the function is created on first use, so kinds can register from the
// initialisers of other files in whatever order these run.
std::map<std::string, AixmFeatureFactory>& kinds() {
    static std::map<std::string, AixmFeatureFactory> registry;
    return registry;
}

} // namespace

// A second registration under the same key replaces the first.
bool RegisterFeatureKind(const std::string& key, AixmFeatureFactory factory) {
    kinds()[key] = std::move(factory);
    return true;
}

std::unique_ptr<AixmFeatureKind> MakeFeatureKind(const std::string& key) {
    const auto found = kinds().find(key);
    return found == kinds().end() ? nullptr : found->second();
}

namespace {

constexpr int kChunkObjects = 256;

// The objects of one chunk written into a piece of their own, and where each object's text ends.
struct Chunk {
    int first = 0, end = 0;
    long long firstGmlId = 0;
    std::unique_ptr<AixmWriter> piece;
    // An object that cannot be written repeats the offset before it, so the indexes stay aligned
    // with the object numbers.
    std::vector<std::size_t> objectEnds;
    std::exception_ptr failure;
    bool done = false;
};

// Writes the chunks on a few threads while the caller takes them in order: the text of the
// features is the costly part of an export, and the objects do not depend on each other.
class ChunkWriters {
public:
    ChunkWriters(AixmFeatureKind& kind, std::vector<Chunk>& chunks, const std::string& date)
        : mKind(kind), mChunks(chunks), mDate(date) {
        // hardware_concurrency may answer 0, which the lower bound turns into one thread.
        const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
        for (unsigned t = 0; t < std::min<std::size_t>(threads, chunks.size()); ++t) mThreads.emplace_back([this] { work(); });
    }
    ~ChunkWriters() {
        // Threads finish the chunk they are on and take no other. They use the members of this
        // object, so they must be joined before it goes.
        mStop = true;
        for (std::thread& t : mThreads) t.join();
    }
    // Once `done` is set the worker leaves the chunk alone, so the caller may use it and free its
    // piece. A failure in a worker surfaces here, on the caller's thread.
    Chunk& wait(std::size_t index) {
        std::unique_lock lock(mMutex);
        mDone.wait(lock, [&] { return mChunks[index].done; });
        if (mChunks[index].failure) std::rethrow_exception(mChunks[index].failure);
        return mChunks[index];
    }

private:
    void work() {
        // The atomic increment gives each chunk to exactly one thread.
        for (std::size_t index; !mStop && (index = mNext++) < mChunks.size();) {
            Chunk& chunk = mChunks[index];
            try {
                chunk.piece = std::make_unique<AixmWriter>(chunk.firstGmlId, mDate);
                for (int object = chunk.first; object < chunk.end; ++object) {
                    if (mKind.CanWrite(object)) mKind.Write(object, *chunk.piece);
                    chunk.objectEnds.push_back(chunk.piece->text().size());
                }
            } catch (...) {
                // An exception that left the thread would end the program. It is stored, and
                // `done` is still set, as wait would otherwise block for good.
                chunk.failure = std::current_exception();
            }
            {
                std::lock_guard lock(mMutex);
                chunk.done = true;
            }
            mDone.notify_all();
        }
    }

    AixmFeatureKind& mKind;
    std::vector<Chunk>& mChunks;
    const std::string& mDate;
    std::atomic<std::size_t> mNext{0};
    std::atomic<bool> mStop{false};
    std::mutex mMutex;
    std::condition_variable mDone;
    std::vector<std::thread> mThreads;
};

// The chunks of the objects, each with the first gml:id it takes: counted beforehand, so that
// the ids run on from chunk to chunk as one writer would number them.
std::vector<Chunk> chunksOf(AixmFeatureKind& kind, int objects, long long firstGmlId, const std::string& date) {
    std::vector<Chunk> chunks;
    AixmWriter counter(firstGmlId, date, AixmWriter::Mode::Count);
    // With 600 objects the chunks are 0 to 256, 256 to 512 and 512 to 600, the end excluded. Each
    // object is thus written twice, here for counting and later for its text, and must take the
    // same number of ids both times.
    for (int first = 0; first < objects; first += kChunkObjects) {
        Chunk& chunk = chunks.emplace_back();
        chunk.first = first;
        chunk.end = std::min(objects, first + kChunkObjects);
        chunk.firstGmlId = counter.NextIndex();
        for (int object = chunk.first; object < chunk.end; ++object)
            if (kind.CanWrite(object)) kind.Write(object, counter);
    }
    return chunks;
}

} // namespace

void RunExport(const AixmSource& source, const std::string& params, const std::string& path, AixmCounts& counts,
               const std::function<bool(int)>& progress) {
    const AixmRequest request = parseAixmParams(params);
    std::unique_ptr<AixmFeatureKind> kind = MakeFeatureKind(request.item.key);
    if (!kind) throw AixmError("Экспорт \"" + request.item.key + "\" в AIXM не поддерживается");
    kind->Read(source, request);
    counts.total = kind->ObjectCount();
    xmlInitParser();   // once, before writers run on other threads
    AixmMessageFile file(path, request.head.firstGmlIndex);
    std::vector<Chunk> chunks = chunksOf(*kind, counts.total, request.head.firstGmlIndex + 1, request.head.date);
    bool stopped = false;
    {
        ChunkWriters writers(*kind, chunks, request.head.date);
        for (std::size_t c = 0; c < chunks.size() && !stopped; ++c) {
            Chunk& chunk = writers.wait(c);
            const std::string_view text = chunk.piece->text();
            std::size_t written = 0;
            for (int object = chunk.first; object < chunk.end && !stopped; ++object) {
                ++(kind->CanWrite(object) ? counts.exported : counts.errors);
                written = chunk.objectEnds[std::size_t(object - chunk.first)];
                // With 300 objects the first two give 0, which equals the starting value and
                // reports nothing; the third gives 1 and calls `progress`.
                const int percent = (object + 1) * 100 / counts.total;
                if (percent == counts.percent) continue;
                counts.percent = percent;
                stopped = !progress(percent);
            }
            // `written` already includes the object whose report asked to stop, so the text is cut
            // after a whole object.
            file.append(text.substr(0, written));
            chunk.piece.reset();
        }
    }
    file.finish();
}

} // namespace aixm
