/*
 * Fetches the current track's artwork through the platform's asynchronous media and album art
 * interfaces and hands its bytes to accent_from_bytes. Control runs straight down: session, media
 * properties, thumbnail reference, stream, reader, bytes. Three of these steps start an operation
 * that is polled to its end before its result is read, so the calling thread is blocked meanwhile.
 * The first failure ends the run, with a text that names the step.
 */
#include "media/album_art_service.hpp"

#include "core/wait_for_operation.hpp"
#include "platform/album_art_port.hpp"
#include "platform/platform.hpp"

namespace torvel {

namespace {

const PlatformError kNoAlbumArtFacility{0x80004001, "Album art is not available on this platform"};
const PlatformError kNoThumbnail{0x80070490, "The track has no artwork"};
const PlatformError kNullObject{0x80004003, "The request completed without a result"};

// The prefix must bring its own colon and space, since the error's description is appended
// directly.
std::unexpected<std::string> failure(std::string_view prefix, const PlatformError& error) {
    return std::unexpected(std::string(prefix) + error.describe());
}

// The texts of one thumbnail wait: a failed status read, the error status
// and the time-out.
struct ThumbnailWaitTexts {
    // Used as a prefix with an error description behind it, so it ends in a colon and a space; the
    // other two are whole messages.
    std::string_view status_failed;
    std::string_view failed;
    std::string_view time_out;
};

// Success means only that the operation completed; the caller still has to fetch results(), which
// can fail by itself. A null operation is reported under the status text, as if its status could
// not be read. With 101 polls 20 ms apart, an operation that never finishes costs about 100 * 20
// ms = 2 s here.
template <typename T>
MediaResult<void> wait_for_thumbnail_step(const Pending<T>& operation, const ThumbnailWaitTexts& texts) {
    if (!operation) {
        return failure(texts.status_failed, kNullObject);
    }
    auto outcome = poll_operation(*operation, kThumbnailPolls, kThumbnailPollInterval);
    if (!outcome) {
        return failure(texts.status_failed, outcome.error());
    }
    if (*outcome == WaitOutcome::completed) {
        return {};
    }
    if (*outcome == WaitOutcome::failed) {
        return std::unexpected(std::string(texts.failed));
    }
    return std::unexpected(std::string(texts.time_out));
}

MediaResult<ThumbnailReference> read_thumbnail_reference(MediaSession& session) {
    auto pending = session.request_media_properties();
    if (!pending) {
        return failure("Failed to get media properties: ", pending.error());
    }
    auto waited = wait_for_thumbnail_step(*pending, {"Status check failed: ", "Failed to get media properties",
                                                     "Timeout getting media properties"});
    if (!waited) {
        return std::unexpected(waited.error());
    }
    auto properties = (*pending)->results();
    if (!properties) {
        return failure("Failed to get properties result: ", properties.error());
    }
    // The thumbnail has two layers: reading it may fail, and a successful read may still hold
    // nothing. Both get the same prefix, but the second carries kNoThumbnail.
    if (!properties->thumbnail) {
        return failure("No thumbnail available: ", properties->thumbnail.error());
    }
    if (!*properties->thumbnail) {
        return failure("No thumbnail available: ", kNoThumbnail);
    }
    // Moved out because `properties` is local and ends with this function.
    return std::move(**properties->thumbnail);
}

MediaResult<std::vector<std::uint8_t>> read_thumbnail_bytes(AlbumArtPort& port, const ThumbnailReference& thumbnail) {
    auto opening = port.open_read(thumbnail);
    if (!opening) {
        return failure("Failed to open thumbnail stream: ", opening.error());
    }
    auto opened = wait_for_thumbnail_step(*opening, {"Stream status failed: ", "Failed to open thumbnail stream",
                                                     "Timeout opening thumbnail"});
    if (!opened) {
        return std::unexpected(opened.error());
    }
    auto stream = (*opening)->results();
    if (!stream) {
        return failure("Failed to get stream: ", stream.error());
    }
    if (!*stream) {
        return failure("Failed to get stream: ", kNullObject);
    }

    auto size = (*stream)->size();
    if (!size) {
        return failure("Failed to get stream size: ", size.error());
    }
    // Empty artwork gets its own message here, before a reader is created or a load is started.
    if (*size == 0) {
        return std::unexpected(std::string("Thumbnail is empty"));
    }

    auto reader = (*stream)->create_reader();
    if (!reader) {
        return failure("Failed to create data reader: ", reader.error());
    }
    if (!*reader) {
        return failure("Failed to create data reader: ", kNullObject);
    }
    // Has to come before load(), as it sets how the reader fetches from the stream.
    if (auto read_ahead = (*reader)->set_read_ahead(); !read_ahead) {
        return failure("Failed to set stream options: ", read_ahead.error());
    }
    // The reader counts in 32 bits; artwork is far below that.
    auto loading = (*reader)->load(static_cast<std::uint32_t>(*size));
    if (!loading) {
        return failure("Failed to load bytes: ", loading.error());
    }
    auto loaded = wait_for_thumbnail_step(*loading, {"Load status failed: ", "Failed to load thumbnail bytes",
                                                     "Timeout reading thumbnail"});
    if (!loaded) {
        return std::unexpected(loaded.error());
    }
    // The count that load() reports, not the stream size, decides how much is taken from the
    // reader.
    auto count = (*loading)->results();
    if (!count) {
        return failure("Failed to get loaded byte count: ", count.error());
    }
    auto bytes = (*reader)->read_bytes(*count);
    if (!bytes) {
        return failure("Failed to read bytes: ", bytes.error());
    }
    return std::move(*bytes);
}

}  // namespace

MediaResult<AccentColor> extract_album_accent(const Platform& platform) {
    auto session = obtain_current_session(platform);
    if (!session) {
        return std::unexpected(session.error());
    }
    auto thumbnail = read_thumbnail_reference(**session);
    if (!thumbnail) {
        return std::unexpected(thumbnail.error());
    }
    // Checked only after the thumbnail was found, so on a platform without this facility a missing
    // session or missing artwork is still reported as such.
    if (!platform.album_art) {
        return failure("Failed to open thumbnail stream: ", kNoAlbumArtFacility);
    }
    // Bytes that yield no usable sample are not an error: the answer is then the fallback grey.
    auto bytes = read_thumbnail_bytes(*platform.album_art, *thumbnail);
    if (!bytes) {
        return std::unexpected(bytes.error());
    }
    return accent_from_bytes(*bytes);
}

}  // namespace torvel
