/*
 * Decodes one audio stream of a local file into separate float channels, with libavformat reading
 * packets, libavcodec decoding them and libswresample converting the samples. The entry function
 * opens the file, sends the chosen stream's packets to the decoder and drains the frames into a
 * gathering object after each one. It then flushes the decoder and gives the result the length
 * declared in the file's header, if that is known and within the limits. Library objects sit in
 * owning pointers, so the early returns need no cleanup, and failure is reported as null.
 */
#include "dsp/FFmpegDecoder.h"

#include "dsp/AudioDataLimits.h"
#include "dsp/AudioFileFrameCount.h"
#include "dsp/AudioStreamOperations.h"

// The FFmpeg headers declare C functions without setting the linkage themselves, so C++ code must
// do it or the link fails.
extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <climits>
#include <mutex>
#include <string>
#include <vector>

namespace Orvik::Audio
{
namespace
{
// The demuxers of audio containers that read only the file they are given.
constexpr const char* kAudioDemuxers = "aiff,wav,w64,flac,ogg,mov,mp4,m4a,3gp,3g2,mj2,matroska,webm,aac,mp3,"
                                       "caf,wv,ape,tta,au,voc,amr,ac3,eac3,dts,truehd,mpc,mpc8,tak,asf,xwma";

void SilenceLogging()
{
    // The log level is global to the process; the flag lets several threads start decoding while
    // it is set just once.
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

struct CFormatCloser
{
    // FFmpeg's free functions take the pointer's address in order to null it. Here that is the
    // parameter, a copy of what the owning pointer holds.
    void operator()(AVFormatContext* format) const { avformat_close_input(&format); }
};
struct CCodecFreer
{
    void operator()(AVCodecContext* codec) const { avcodec_free_context(&codec); }
};
struct CResamplerFreer
{
    void operator()(SwrContext* resampler) const { swr_free(&resampler); }
};
struct CPacketFreer
{
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct CFrameFreer
{
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};

// Gathers the decoded frames as planar floats, one growing buffer per
// channel, within the limits. The first frame sets the channels, the rate
// and the converter from its own format; every later frame must match it.
class CDecodedChannels
{
public:
    // Converts one decoded frame; false when its format differs from the
    // first's or the limits are passed.
    bool Append(const AVFrame& frame)
    {
        if (m_converter == nullptr && !Start(frame))
        {
            return false;
        }
        const int channels = static_cast<int>(m_channels.size());
        // The converter is set up for one input format and would misread samples in another.
        if (av_channel_layout_compare(&frame.ch_layout, &m_layout) != 0 || frame.format != m_format ||
            frame.sample_rate != m_rate)
        {
            return false;
        }
        const std::int64_t frames = Frames() + frame.nb_samples;
        // The frame limit is tested first, so the product is formed only for a total within it.
        if (frames > kMaxAudioFrames || frames * channels > kMaxAudioFloats)
        {
            return false;
        }
        std::vector<std::uint8_t*> planes(m_channels.size());
        for (std::size_t c = 0; c < m_channels.size(); ++c)
        {
            // Resizing can move the buffer, so the write position is taken afterwards: 1000 frames
            // held plus 24 new ones resize to 1024 and write from 1000.
            m_channels[c].resize(static_cast<std::size_t>(frames));
            planes[c] = reinterpret_cast<std::uint8_t*>(m_channels[c].data() + frames - frame.nb_samples);
        }
        // The rate is the same on both sides, so room for the frame's own sample count is enough.
        const int converted =
            swr_convert(m_converter.get(), planes.data(), frame.nb_samples,
                        const_cast<const std::uint8_t**>(frame.extended_data), frame.nb_samples);
        if (converted < 0)
        {
            return false;
        }
        for (std::vector<float>& channel : m_channels)
        {
            // Fewer samples than asked for may come back; trimming lets the next frame follow
            // without a gap.
            channel.resize(static_cast<std::size_t>(frames - frame.nb_samples + converted));
        }
        return true;
    }

    std::int64_t Frames() const
    {
        // The channels are always resized together, so the first one's length stands for all.
        return m_channels.empty() ? 0 : static_cast<std::int64_t>(m_channels[0].size());
    }
    int Channels() const { return static_cast<int>(m_channels.size()); }

    // The channels at length frames (cut, or completed with zeros).
    std::unique_ptr<CAudioData> Take(std::int64_t frames)
    {
        auto data = std::make_unique<CAudioData>();
        data->SetSampleRate(m_rate);
        data->AllocateSeparateChannels(Channels(), static_cast<std::uint64_t>(frames));
        for (std::size_t c = 0; c < m_channels.size(); ++c)
        {
            std::vector<float>& channel = m_channels[c];
            std::copy_n(channel.data(),
                        std::min<std::int64_t>(frames, static_cast<std::int64_t>(channel.size())),
                        data->GetChannel(static_cast<int>(c)).samples);
            // Swapping with an empty vector releases the memory at once, which clear() would not
            // do. The gathered samples are gone afterwards, so this method serves one call.
            std::vector<float>().swap(channel);
            DSP::ZeroNonFiniteSamples(data->GetChannel(static_cast<int>(c)).samples, frames);
        }
        return data;
    }

    ~CDecodedChannels() { av_channel_layout_uninit(&m_layout); }

private:
    bool Start(const AVFrame& frame)
    {
        const int channels = frame.ch_layout.nb_channels;
        if (channels < 1 || channels > kMaxAudioChannels || frame.sample_rate <= 0 ||
            av_channel_layout_copy(&m_layout, &frame.ch_layout) < 0)
        {
            return false;
        }
        // The converter needs a layout with an order.
        AVChannelLayout layout{};
        // Only the converter's layout gets the default order for the channel count. The stored
        // layout stays as the frame gave it, because later frames are compared with it.
        if (frame.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        {
            av_channel_layout_default(&layout, channels);
        }
        else if (av_channel_layout_copy(&layout, &frame.ch_layout) < 0)
        {
            return false;
        }
        SwrContext* converter = nullptr;
        // Layout and rate are equal on both sides, so only the sample format changes, to planar
        // float.
        const int configured =
            swr_alloc_set_opts2(&converter, &layout, AV_SAMPLE_FMT_FLTP, frame.sample_rate, &layout,
                                static_cast<AVSampleFormat>(frame.format), frame.sample_rate, 0, nullptr);
        av_channel_layout_uninit(&layout);
        m_converter.reset(converter);
        if (configured < 0 || m_converter == nullptr || swr_init(m_converter.get()) < 0)
        {
            // A null converter marks the object as not started, so it must not stay set after a
            // failed setup.
            m_converter.reset();
            return false;
        }
        m_format = frame.format;
        m_rate = frame.sample_rate;
        m_channels.resize(static_cast<std::size_t>(channels));
        return true;
    }

    std::unique_ptr<SwrContext, CResamplerFreer> m_converter;
    AVChannelLayout m_layout{};
    int m_format = -1;
    int m_rate = 0;
    std::vector<std::vector<float>> m_channels;
};

// Receives every frame the decoder has ready; false on a decoding error or
// when the channels refuse a frame.
bool ReceiveFrames(AVCodecContext& codec, AVFrame& frame, CDecodedChannels& channels)
{
    for (;;)
    {
        const int result = avcodec_receive_frame(&codec, &frame);
        // The decoder wants another packet, or is fully drained; both are normal ends.
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
        {
            return true;
        }
        if (result < 0)
        {
            return false;
        }
        const bool appended = channels.Append(frame);
        // Released before the test, so a refused frame gives up its buffers too.
        av_frame_unref(&frame);
        if (!appended)
        {
            return false;
        }
    }
}

// The header's frame count, within what its sound-data chunk holds in the
// stream's coding; 0 when either is unknown.
std::int64_t DeclaredFrames(const char* path, AVCodecParameters& parameters)
{
    const AudioFileFrameCount declared = GetFileFrameCount(path);
    const int bytes = static_cast<int>(std::min<std::int64_t>(declared.soundBytes, INT_MAX));
    const std::int64_t held = bytes > 0 ? av_get_audio_frame_duration2(&parameters, bytes) : 0;
    // For 16-bit stereo PCM, 400,000 sound bytes hold 100,000 frames, so a header that claims
    // 1,000,000 is cut to 100,000.
    return held > 0 ? std::min(declared.frames, held) : 0;
}

std::unique_ptr<AVFormatContext, CFormatCloser> OpenFile(const char* path)
{
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", kAudioDemuxers, 0);
    AVFormatContext* format = nullptr;
    // The prefix keeps a path that contains a colon from being taken for another protocol.
    const std::string url = std::string("file:") + path;
    const int opened = avformat_open_input(&format, url.c_str(), nullptr, &options);
    // Opening leaves the options it did not use in the dictionary, so it is freed on success and
    // failure alike.
    av_dict_free(&options);
    // A failed open has already freed the context, so ownership is taken only after this check.
    if (opened < 0)
    {
        return nullptr;
    }
    std::unique_ptr<AVFormatContext, CFormatCloser> result(format);
    if (avformat_find_stream_info(format, nullptr) < 0)
    {
        return nullptr;
    }
    return result;
}
} // namespace

std::unique_ptr<CAudioData> DecodeWithFFmpeg(const char* path)
{
    if (path == nullptr)
    {
        return nullptr;
    }
    SilenceLogging();
    const auto format = OpenFile(path);
    if (format == nullptr)
    {
        return nullptr;
    }
    const AVCodec* decoder = nullptr;
    // Asking for the decoder as well makes the search pass over streams that have none available.
    const int stream = av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (stream < 0 || decoder == nullptr)
    {
        return nullptr;
    }
    const std::unique_ptr<AVCodecContext, CCodecFreer> codec(avcodec_alloc_context3(decoder));
    if (codec == nullptr ||
        avcodec_parameters_to_context(codec.get(), format->streams[stream]->codecpar) < 0 ||
        avcodec_open2(codec.get(), decoder, nullptr) < 0)
    {
        return nullptr;
    }
    const std::unique_ptr<AVPacket, CPacketFreer> packet(av_packet_alloc());
    const std::unique_ptr<AVFrame, CFrameFreer> frame(av_frame_alloc());
    if (packet == nullptr || frame == nullptr)
    {
        return nullptr;
    }
    CDecodedChannels decoded;
    while (av_read_frame(format.get(), packet.get()) >= 0)
    {
        // Packets of other streams, such as cover art, are read and dropped.
        const bool ours = packet->stream_index == stream;
        const bool sent = !ours || avcodec_send_packet(codec.get(), packet.get()) >= 0;
        // Each read hands over a new reference, which must be released before the next one.
        av_packet_unref(packet.get());
        // A damaged packet is skipped, as players do; a refused frame ends the decoding.
        if (ours && sent && !ReceiveFrames(*codec, *frame, decoded))
        {
            return nullptr;
        }
    }
    // A null packet starts the flush; codecs with a delay give up their last frames only then.
    if (avcodec_send_packet(codec.get(), nullptr) < 0 || !ReceiveFrames(*codec, *frame, decoded))
    {
        return nullptr;
    }
    if (decoded.Frames() == 0 || decoded.Channels() == 0)
    {
        return nullptr;
    }
    std::int64_t frames = decoded.Frames();
    // The declared length replaces the decoded one: with 1000 declared, 1152 decoded frames are
    // cut to 1000 and 900 are extended to 1000. It passes the same limits as the decoded frames
    // because it sets the size of the allocation.
    const std::int64_t hint = DeclaredFrames(path, *format->streams[stream]->codecpar);
    if (hint > 0 && hint <= kMaxAudioFrames && hint * decoded.Channels() <= kMaxAudioFloats)
    {
        frames = hint;
    }
    return decoded.Take(frames);
}
} // namespace Orvik::Audio
