#include "dsp/FFmpegDecoder.h"

#include "dsp/AudioDataLimits.h"
#include "dsp/AudioFileFrameCount.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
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
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

struct CFormatCloser
{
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
// channel, within the limits.
class CDecodedChannels
{
public:
    CDecodedChannels(AVCodecContext& codec, SwrContext& resampler)
        : m_codec(codec), m_resampler(resampler),
          m_channels(static_cast<std::size_t>(codec.ch_layout.nb_channels))
    {
    }

    // Converts one decoded frame; false when its format changed or the
    // limits are passed.
    bool Append(const AVFrame& frame)
    {
        const int channels = static_cast<int>(m_channels.size());
        if (frame.ch_layout.nb_channels != channels || frame.format != m_codec.sample_fmt ||
            frame.sample_rate != m_codec.sample_rate)
        {
            return false;
        }
        const std::int64_t frames = Frames() + frame.nb_samples;
        if (frames > kMaxAudioFrames || frames * channels > kMaxAudioFloats)
        {
            return false;
        }
        std::vector<std::uint8_t*> planes(m_channels.size());
        for (std::size_t c = 0; c < m_channels.size(); ++c)
        {
            m_channels[c].resize(static_cast<std::size_t>(frames));
            planes[c] = reinterpret_cast<std::uint8_t*>(m_channels[c].data() + frames - frame.nb_samples);
        }
        const int converted =
            swr_convert(&m_resampler, planes.data(), frame.nb_samples,
                        const_cast<const std::uint8_t**>(frame.extended_data), frame.nb_samples);
        if (converted < 0)
        {
            return false;
        }
        for (std::vector<float>& channel : m_channels)
        {
            channel.resize(static_cast<std::size_t>(frames - frame.nb_samples + converted));
        }
        return true;
    }

    std::int64_t Frames() const
    {
        return m_channels.empty() ? 0 : static_cast<std::int64_t>(m_channels[0].size());
    }

    // The channels at length frames (cut, or completed with zeros).
    std::unique_ptr<CAudioData> Take(double rate, std::int64_t frames)
    {
        auto data = std::make_unique<CAudioData>();
        data->SetSampleRate(rate);
        data->AllocateSeparateChannels(static_cast<int>(m_channels.size()),
                                       static_cast<std::uint64_t>(frames));
        for (std::size_t c = 0; c < m_channels.size(); ++c)
        {
            std::vector<float>& channel = m_channels[c];
            std::copy_n(channel.data(),
                        std::min<std::int64_t>(frames, static_cast<std::int64_t>(channel.size())),
                        data->GetChannel(static_cast<int>(c)).samples);
            std::vector<float>().swap(channel);
        }
        return data;
    }

private:
    AVCodecContext& m_codec;
    SwrContext& m_resampler;
    std::vector<std::vector<float>> m_channels;
};

// Receives every frame the decoder has ready; false on a decoding error or
// when the channels refuse a frame.
bool ReceiveFrames(AVCodecContext& codec, AVFrame& frame, CDecodedChannels& channels)
{
    for (;;)
    {
        const int result = avcodec_receive_frame(&codec, &frame);
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
        {
            return true;
        }
        if (result < 0)
        {
            return false;
        }
        const bool appended = channels.Append(frame);
        av_frame_unref(&frame);
        if (!appended)
        {
            return false;
        }
    }
}

std::unique_ptr<AVFormatContext, CFormatCloser> OpenFile(const char* path)
{
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", kAudioDemuxers, 0);
    AVFormatContext* format = nullptr;
    const std::string url = std::string("file:") + path;
    const int opened = avformat_open_input(&format, url.c_str(), nullptr, &options);
    av_dict_free(&options);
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
    const int channels = codec->ch_layout.nb_channels;
    if (channels < 1 || channels > kMaxAudioChannels || codec->sample_rate <= 0)
    {
        return nullptr;
    }
    AVChannelLayout layout{};
    if (codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
    {
        av_channel_layout_default(&layout, channels);
    }
    else if (av_channel_layout_copy(&layout, &codec->ch_layout) < 0)
    {
        return nullptr;
    }
    SwrContext* resampler = nullptr;
    const int configured = swr_alloc_set_opts2(&resampler, &layout, AV_SAMPLE_FMT_FLTP, codec->sample_rate,
                                               &layout, codec->sample_fmt, codec->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&layout);
    const std::unique_ptr<SwrContext, CResamplerFreer> converter(resampler);
    const std::unique_ptr<AVPacket, CPacketFreer> packet(av_packet_alloc());
    const std::unique_ptr<AVFrame, CFrameFreer> frame(av_frame_alloc());
    if (configured < 0 || converter == nullptr || swr_init(converter.get()) < 0 || packet == nullptr ||
        frame == nullptr)
    {
        return nullptr;
    }
    CDecodedChannels decoded(*codec, *converter);
    while (av_read_frame(format.get(), packet.get()) >= 0)
    {
        const bool ours = packet->stream_index == stream;
        const bool sent = !ours || avcodec_send_packet(codec.get(), packet.get()) >= 0;
        av_packet_unref(packet.get());
        // A damaged packet is skipped, as players do; a refused frame ends the decoding.
        if (ours && sent && !ReceiveFrames(*codec, *frame, decoded))
        {
            return nullptr;
        }
    }
    if (avcodec_send_packet(codec.get(), nullptr) < 0 || !ReceiveFrames(*codec, *frame, decoded))
    {
        return nullptr;
    }
    std::int64_t frames = decoded.Frames();
    const std::int64_t hint = GetFileFrameCount(path);
    if (hint > 0 && hint <= kMaxAudioFrames && hint * channels <= kMaxAudioFloats)
    {
        frames = hint;
    }
    if (frames == 0)
    {
        return nullptr;
    }
    return decoded.Take(codec->sample_rate, frames);
}
} // namespace Orvik::Audio
