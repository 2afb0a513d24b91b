/*
 * Turns CAudioData held in memory into real audio files on disk, so that tests can load what
 * common libraries write. One road hands all samples to libsndfile in a single interleaved block.
 * The other cuts them into encoder-sized frames, converts each to the encoder's sample format and
 * passes the resulting packets to a muxer. Both report failure through their result, and both read
 * the channels as contiguous float arrays, so the source must hold separate channels that have
 * samples.
 */
#include "AudioFileFixtures.h"

#include <sndfile.h>

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <vector>

namespace Orvik::Audio::Tests
{
bool WriteWithSndFile(const std::string& path, int format, const CAudioData& data)
{
    SF_INFO info{};
    info.channels = data.GetChannelsCount();
    info.samplerate = static_cast<int>(data.GetSampleRate());
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr)
    {
        return false;
    }
    const auto frames = static_cast<sf_count_t>(data.GetSamplesCount());
    // libsndfile takes frames interleaved: for stereo, frame 3 of channel 1 lands at 3 * 2 + 1 =
    // 7.
    std::vector<float> interleaved(static_cast<std::size_t>(frames * info.channels));
    for (int c = 0; c < info.channels; ++c)
    {
        for (sf_count_t k = 0; k < frames; ++k)
        {
            interleaved[static_cast<std::size_t>(k * info.channels + c)] = data.GetChannel(c).samples[k];
        }
    }
    const bool written = sf_writef_float(file, interleaved.data(), frames) == frames;
    // The close comes first in the condition so that the file is closed even after a short write.
    return sf_close(file) == 0 && written;
}

namespace
{
// Sends one frame (or the end, for null) and writes every packet it gives.
bool Drain(AVCodecContext* codec, AVFormatContext* format, AVStream* stream, AVFrame* frame)
{
    if (avcodec_send_frame(codec, frame) < 0)
    {
        return false;
    }
    AVPacket* packet = av_packet_alloc();
    bool ok = true;
    for (;;)
    {
        const int result = avcodec_receive_packet(codec, packet);
        // EAGAIN means the encoder wants another frame, EOF that it is drained; both end the loop
        // normally.
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
        {
            break;
        }
        if (result < 0)
        {
            ok = false;
            break;
        }
        // The encoder counts in 1 / rate, but writing the header may have given the stream another
        // time base.
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        ok = av_interleaved_write_frame(format, packet) >= 0 && ok;
    }
    av_packet_free(&packet);
    return ok;
}
} // namespace

bool EncodeWithFFmpeg(const std::string& path, const char* muxer, const char* encoder, const CAudioData& data)
{
    const AVCodec* codec = avcodec_find_encoder_by_name(encoder);
    AVFormatContext* format = nullptr;
    if (codec == nullptr || avformat_alloc_output_context2(&format, nullptr, muxer, path.c_str()) < 0)
    {
        return false;
    }
    const int channels = data.GetChannelsCount();
    const int rate = static_cast<int>(data.GetSampleRate());
    AVCodecContext* context = avcodec_alloc_context3(codec);
    av_channel_layout_default(&context->ch_layout, channels);
    context->sample_rate = rate;
    // The encoder's first listed format is used, which is why the float samples need a converter.
    context->sample_fmt = codec->sample_fmts[0];
    context->time_base = AVRational{1, rate};
    context->bit_rate = 128000;
    // Such containers keep the codec headers apart from the packets, and the encoder must know
    // this before it is opened.
    if (format->oformat->flags & AVFMT_GLOBALHEADER)
    {
        context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    AVStream* stream = avformat_new_stream(format, nullptr);
    // Opening fills in the codec's extra data and frame size, so the parameters are copied only
    // afterwards.
    bool ok = avcodec_open2(context, codec, nullptr) >= 0 &&
              avcodec_parameters_from_context(stream->codecpar, context) >= 0;
    stream->time_base = context->time_base;
    ok = ok && avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0;
    ok = ok && avformat_write_header(format, nullptr) >= 0;

    SwrContext* converter = nullptr;
    // Rate and layout are the same on both sides, so only the sample format changes and n samples
    // in give n out.
    ok = ok &&
         swr_alloc_set_opts2(&converter, &context->ch_layout, context->sample_fmt, rate, &context->ch_layout,
                             AV_SAMPLE_FMT_FLTP, rate, 0, nullptr) >= 0 &&
         swr_init(converter) >= 0;
    // A frame size of 0 means the encoder takes any length. With 4096, 10000 samples go out as
    // 4096, 4096 and 1808.
    const int frameSize = context->frame_size > 0 ? context->frame_size : 4096;
    AVFrame* frame = av_frame_alloc();
    const auto total = static_cast<std::int64_t>(data.GetSamplesCount());
    for (std::int64_t first = 0; ok && first < total; first += frameSize)
    {
        const int n = static_cast<int>(std::min<std::int64_t>(frameSize, total - first));
        // This drops the last block's buffer and resets the fields, so each is set again below.
        av_frame_unref(frame);
        frame->nb_samples = n;
        frame->format = context->sample_fmt;
        frame->sample_rate = rate;
        av_channel_layout_copy(&frame->ch_layout, &context->ch_layout);
        frame->pts = first;
        ok = av_frame_get_buffer(frame, 0) >= 0;
        std::vector<const std::uint8_t*> planes(static_cast<std::size_t>(channels));
        for (int c = 0; c < channels; ++c)
        {
            planes[static_cast<std::size_t>(c)] =
                reinterpret_cast<const std::uint8_t*>(data.GetChannel(c).samples + first);
        }
        ok = ok && swr_convert(converter, frame->extended_data, n, planes.data(), n) == n;
        ok = ok && Drain(context, format, stream, frame);
    }
    // The null frame flushes packets the encoder still holds; they must be written before the
    // trailer.
    ok = ok && Drain(context, format, stream, nullptr) && av_write_trailer(format) >= 0;
    // Reached after failures too: the free calls accept null, and pb is closed before the context
    // that holds it goes.
    av_frame_free(&frame);
    swr_free(&converter);
    avcodec_free_context(&context);
    if (format->pb != nullptr)
    {
        avio_closep(&format->pb);
    }
    avformat_free_context(format);
    return ok;
}
} // namespace Orvik::Audio::Tests
