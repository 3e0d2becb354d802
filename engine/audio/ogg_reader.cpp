/*
 * Feeds encoded bytes from memory to libvorbisfile through read, seek and tell callbacks and hands
 * out decoded float frames. open() checks the format and gathers the length and comments; read()
 * and seek() then share one decoder position, so a read continues where the last read or seek left
 * off. A decoding error sets a flag that makes both refuse work until open() succeeds again. The
 * bytes are borrowed and never freed here.
 */
#include "engine/audio/ogg_reader.h"

#include "engine/audio/audio_format.h"

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace rw {

namespace {

struct MemorySource {
    const unsigned char* data = nullptr;
    size_t size = 0;
    size_t pos = 0;
};

// Follows the fread contract: whole items only, and the result counts items, not bytes. Dividing
// the remaining bytes by size keeps the copy inside them: with 10 bytes left and size 4, at most 2
// items (8 bytes) are copied.
size_t read_cb(void* ptr, size_t size, size_t nmemb, void* source) {
    auto* src = static_cast<MemorySource*>(source);
    if (size == 0 || src->pos >= src->size) {
        return 0;
    }
    size_t items = std::min(nmemb, (src->size - src->pos) / size);
    std::memcpy(ptr, src->data + src->pos, items * size);
    src->pos += items * size;
    return items;
}

int seek_cb(void* source, ogg_int64_t offset, int whence) {
    auto* src = static_cast<MemorySource*>(source);
    int64_t base = 0;
    if (whence == SEEK_CUR) {
        base = static_cast<int64_t>(src->pos);
    } else if (whence == SEEK_END) {
        base = static_cast<int64_t>(src->size);
    } else if (whence != SEEK_SET) {
        return -1;
    }
    int64_t target = base + offset;
    // Landing exactly on size is allowed, since libvorbisfile finds the length by seeking to the
    // end and asking tell_cb. With 1000 bytes, SEEK_END with offset 0 gives 1000, while offset 1
    // fails and leaves pos alone.
    if (target < 0 || target > static_cast<int64_t>(src->size)) {
        return -1;
    }
    src->pos = static_cast<size_t>(target);
    return 0;
}

// Damaged data can decode to huge or non-finite values, which would poison
// every envelope downstream; keep samples finite and within +-4 (NaN
// compares false, so it becomes -4). Written as two selects, which compile
// to min/max instructions.
inline float sanitize(float v) {
    v = v > -4.0f ? v : -4.0f;
    return v < 4.0f ? v : 4.0f;
}

long tell_cb(void* source) {
    return static_cast<long>(static_cast<MemorySource*>(source)->pos);
}

const char* describe(int code) {
    switch (code) {
    case OV_EREAD:
        return "read error";
    case OV_ENOTVORBIS:
        return "not Ogg Vorbis data";
    case OV_EVERSION:
        return "unsupported Vorbis version";
    case OV_EBADHEADER:
        return "damaged Vorbis header";
    case OV_EFAULT:
        return "decoder fault";
    default:
        return "unreadable Ogg Vorbis data";
    }
}

} // namespace

// Lives on the heap, so the address of source that libvorbisfile holds stays the same while the
// file is open.
struct OggReader::Impl {
    MemorySource source;
    OggVorbis_File file{};
    int link = -1;
    // Set by a decoding error other than a hole. libvorbisfile must not be
    // called again after one: a damaged setup can divide by zero inside it.
    bool broken = false;
};

OggReader::OggReader() : impl_(std::make_unique<Impl>()) {}

OggReader::~OggReader() {
    close();
}

void OggReader::close() {
    // ov_clear is only for a file that opened; open_ tracks that, so repeated calls do not clear
    // it twice.
    if (open_) {
        ov_clear(&impl_->file);
        open_ = false;
    }
    comments_.clear();
    channels_ = rate_ = 0;
    length_ = 0;
}

bool OggReader::open(const unsigned char* data, size_t size, std::string* error) {
    close();
    auto fail = [&](const std::string& why) {
        if (error) {
            *error = why;
        }
        return false;
    };
    if (!data || size == 0) {
        return fail("empty file");
    }
    impl_->source = MemorySource{data, size, 0};
    // There is no close callback, as the memory is not the reader's to free.
    ov_callbacks callbacks{read_cb, seek_cb, nullptr, tell_cb};
    int rc = ov_open_callbacks(&impl_->source, &impl_->file, nullptr, 0, callbacks);
    if (rc < 0) {
        // open_ is still false here, so close() will not clear a file that libvorbisfile already
        // cleaned up after the failed open.
        return fail(describe(rc));
    }
    // Set before the checks below, so that their close() calls release the decoder.
    open_ = true;
    vorbis_info* info = ov_info(&impl_->file, -1);
    if (!info || info->channels < 1 || info->channels > 2) {
        close();
        return fail("only mono and stereo are supported");
    }
    if (info->rate < kMinStreamRate || info->rate > kMaxStreamRate) {
        close();
        return fail("unsupported sample rate");
    }
    channels_ = info->channels;
    rate_ = static_cast<int>(info->rate);
    // Link -1 asks for the total over the whole file. An error comes back negative and is refused
    // together with an empty file.
    ogg_int64_t total = ov_pcm_total(&impl_->file, -1);
    if (total <= 0) {
        close();
        return fail("no audio data");
    }
    length_ = total;
    if (vorbis_comment* vc = ov_comment(&impl_->file, -1)) {
        for (int i = 0; i < vc->comments; ++i) {
            if (!vc->user_comments[i] || vc->comment_lengths[i] <= 0) {
                continue;
            }
            std::string entry(vc->user_comments[i], static_cast<size_t>(vc->comment_lengths[i]));
            // The first '=' splits the entry, so "Title=a=b" becomes the key TITLE with the value
            // a=b.
            size_t eq = entry.find('=');
            if (eq == std::string::npos) {
                continue;
            }
            std::string key = entry.substr(0, eq);
            std::transform(key.begin(), key.end(), key.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
            comments_.emplace_back(std::move(key), entry.substr(eq + 1));
        }
    }
    impl_->link = -1;
    impl_->broken = false;
    return true;
}

int OggReader::read(float* out, int frames, int out_channels) {
    if (!open_ || impl_->broken || frames <= 0) {
        return 0;
    }
    int done = 0;
    int holes = 0;
    while (done < frames) {
        float** pcm = nullptr;
        int link = 0;
        long n = ov_read_float(&impl_->file, &pcm, frames - done, &link);
        // The count covers one call: 63 holes are skipped and the 64th falls through to the error
        // branch, which bounds the retries.
        if (n == OV_HOLE && ++holes < 64) {
            continue; // a gap in the data; decoding resumes after it
        }
        if (n < 0) {
            impl_->broken = true;
        }
        if (n <= 0) {
            break;
        }
        // Checked before copying, so no frame of another format reaches `out`, and the frames read
        // so far are still returned. open() resets the link to -1, so the first block is checked
        // too.
        if (link != impl_->link) {
            // A chained file may change its format part-way; stop there.
            vorbis_info* info = ov_info(&impl_->file, link);
            if (!info || info->channels != channels_ || info->rate != rate_) {
                break;
            }
            impl_->link = link;
        }
        float* dst = out + static_cast<size_t>(done) * out_channels;
        const float* left = pcm[0];
        // For mono both pointers name the same channel, so the loops below need no mono case: 0.5
        // * (x + x) is x.
        const float* right = channels_ > 1 ? pcm[1] : pcm[0];
        if (out_channels == 1) {
            for (long i = 0; i < n; ++i) {
                dst[i] = sanitize(0.5f * (left[i] + right[i]));
            }
        } else {
            for (long i = 0; i < n; ++i) {
                dst[2 * i] = sanitize(left[i]);
                dst[2 * i + 1] = sanitize(right[i]);
            }
        }
        done += static_cast<int>(n);
    }
    return done;
}

bool OggReader::seek(int64_t frame) {
    if (!open_ || impl_->broken) {
        return false;
    }
    return ov_pcm_seek(&impl_->file, frame) == 0;
}

} // namespace rw
