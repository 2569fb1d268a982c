// PulseAudio backend. One threaded mainloop per backend object; every libpulse
// call runs under its lock; every request is waited for by wait_operation().
// Streams keep the core alive, so a stream may outlive the backend object.
#include "platform/audio/audio_backend.h"

#include "base/logger.h"

#include <pulse/pulseaudio.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace vantelor {
namespace {

constexpr std::chrono::milliseconds kRequestLimit{5000};
constexpr std::size_t kMaxQueuedPackets = 512;  // about 5 s of 10 ms fragments
constexpr pa_usec_t kFragmentUsec = 10'000;
// A first fragment arriving later than this after start() means the server skipped
// a stretch (see PulseCapture::pad_start_gap); smaller delays are scheduling noise.
constexpr std::chrono::milliseconds kStartGapThreshold{30};

AudioFormat from_pa(const pa_sample_spec& ss) {
  SampleFormat f = SampleFormat::Unsupported;
  switch (ss.format) {
    case PA_SAMPLE_S16LE: f = SampleFormat::I16; break;
    case PA_SAMPLE_S24LE: f = SampleFormat::I24; break;
    case PA_SAMPLE_S24_32LE: f = SampleFormat::I24In32; break;
    case PA_SAMPLE_S32LE: f = SampleFormat::I32; break;
    case PA_SAMPLE_FLOAT32LE: f = SampleFormat::F32; break;
    case PA_SAMPLE_U8: f = SampleFormat::U8; break;
    default: break;
  }
  AudioFormat out = make_audio_format(f, ss.rate, ss.channels);
  out.bits_per_sample = static_cast<std::uint16_t>(pa_sample_size(&ss) * 8);
  out.server_code = ss.format;
  return out;
}

bool to_pa(const AudioFormat& f, pa_sample_spec* ss) {
  ss->rate = f.sample_rate;
  ss->channels = static_cast<std::uint8_t>(f.channels);
  if (f.server_code >= 0) {
    ss->format = static_cast<pa_sample_format_t>(f.server_code);
    return pa_sample_spec_valid(ss);
  }
  switch (f.format) {
    case SampleFormat::I16: ss->format = PA_SAMPLE_S16LE; break;
    case SampleFormat::I24: ss->format = PA_SAMPLE_S24LE; break;
    case SampleFormat::I24In32: ss->format = PA_SAMPLE_S24_32LE; break;
    case SampleFormat::I32: ss->format = PA_SAMPLE_S32LE; break;
    case SampleFormat::F32: ss->format = PA_SAMPLE_FLOAT32LE; break;
    case SampleFormat::U8: ss->format = PA_SAMPLE_U8; break;
    default: return false;
  }
  return pa_sample_spec_valid(ss);
}

// The mainloop and the context, shared by the backend and its streams.
class PulseCore {
 public:
  PulseCore() : mainloop_(pa_threaded_mainloop_new()) {
    pa_threaded_mainloop_set_name(mainloop_, "pulse-mainloop");
    pa_threaded_mainloop_start(mainloop_);
  }
  ~PulseCore() {
    {
      Lock lock(*this);
      drop_context_locked();
    }
    pa_threaded_mainloop_stop(mainloop_);
    pa_threaded_mainloop_free(mainloop_);
  }
  PulseCore(const PulseCore&) = delete;
  PulseCore& operator=(const PulseCore&) = delete;

  class Lock {
   public:
    explicit Lock(PulseCore& core) : core_(core) { pa_threaded_mainloop_lock(core_.mainloop_); }
    ~Lock() { pa_threaded_mainloop_unlock(core_.mainloop_); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

   private:
    PulseCore& core_;
  };

  // Lock held. Connects, or reconnects after the server went away.
  Status connect_locked() {
    if (context_ && pa_context_get_state(context_) == PA_CONTEXT_READY) return done();
    drop_context_locked();
    context_ = pa_context_new(pa_threaded_mainloop_get_api(mainloop_), "Vantelor");
    if (!context_) return fail("Failed to create a PulseAudio context");
    pa_context_set_state_callback(context_, [](pa_context*, void* self) { static_cast<PulseCore*>(self)->signal(); },
                                  this);
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return fail(error_text());
    const bool settled = wait_locked(
        [this] {
          const auto s = pa_context_get_state(context_);
          return s == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(s);
        },
        kRequestLimit);
    if (!settled) return fail("Timed out connecting to the sound server");
    if (pa_context_get_state(context_) != PA_CONTEXT_READY) return fail(error_text());
    return done();
  }

  // Lock held. Waits for done() or the limit; false on time-out. A mainloop timer
  // wakes the wait, since the threaded mainloop's wait has no limit of its own.
  bool wait_locked(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    if (done()) return true;
    struct Wake {
      pa_threaded_mainloop* mainloop;
      bool fired = false;
    } wake{mainloop_};
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(mainloop_);
    timeval tv{};
    pa_gettimeofday(&tv);
    pa_timeval_add(&tv, static_cast<pa_usec_t>(limit.count()) * 1000);
    pa_time_event* timer = api->time_new(
        api, &tv,
        [](pa_mainloop_api*, pa_time_event*, const timeval*, void* userdata) {
          auto* w = static_cast<Wake*>(userdata);
          w->fired = true;
          pa_threaded_mainloop_signal(w->mainloop, 0);
        },
        &wake);
    while (!done() && !wake.fired) pa_threaded_mainloop_wait(mainloop_);
    api->time_free(timer);
    return done();
  }

  // Lock held. The one wait for a request: until it completes or the limit passes.
  bool wait_operation(pa_operation* op) {
    if (!op) return false;
    const bool finished =
        wait_locked([op] { return pa_operation_get_state(op) != PA_OPERATION_RUNNING; }, kRequestLimit);
    if (!finished) pa_operation_cancel(op);
    pa_operation_unref(op);
    return finished;
  }

  // Lock held. The server's reason for the last failure.
  std::string error_text() const {
    return context_ ? pa_strerror(pa_context_errno(context_)) : std::string("No connection to the sound server");
  }

  void signal() { pa_threaded_mainloop_signal(mainloop_, 0); }
  pa_context* context() const { return context_; }

 private:
  void drop_context_locked() {
    if (!context_) return;
    pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    context_ = nullptr;
  }

  pa_threaded_mainloop* const mainloop_;
  pa_context* context_ = nullptr;  // guarded by the mainloop lock
};

std::string stream_failure(pa_stream* s) {
  return pa_strerror(pa_context_errno(pa_stream_get_context(s)));
}

// Lock held. Waits until the stream is ready or has failed.
Status wait_stream_ready(PulseCore& core, pa_stream* s) {
  const bool settled = core.wait_locked(
      [s] {
        const auto st = pa_stream_get_state(s);
        return st == PA_STREAM_READY || !PA_STREAM_IS_GOOD(st);
      },
      kRequestLimit);
  if (!settled) return fail("Timed out opening the stream");
  if (pa_stream_get_state(s) != PA_STREAM_READY) return fail(stream_failure(s));
  return done();
}

class PulseCapture final : public AudioCaptureStream {
 public:
  PulseCapture(std::shared_ptr<PulseCore> core, AudioFormat format) : core_(std::move(core)), format_(format) {}

  ~PulseCapture() override {
    PulseCore::Lock lock(*core_);
    if (!stream_) return;
    pa_stream_set_state_callback(stream_, nullptr, nullptr);
    pa_stream_set_read_callback(stream_, nullptr, nullptr);
    pa_stream_disconnect(stream_);
    pa_stream_unref(stream_);
  }

  // Lock held.
  Status open_locked(const std::string& source, const std::string& name) {
    pa_sample_spec ss{};
    if (!to_pa(format_, &ss)) return fail("Invalid sample specification");
    frame_bytes_ = pa_frame_size(&ss);
    source_ = source;
    pa_channel_map map;
    pa_channel_map_init_extend(&map, ss.channels, PA_CHANNEL_MAP_DEFAULT);
    stream_ = pa_stream_new(core_->context(), name.c_str(), &ss, &map);
    if (!stream_) return fail(core_->error_text());
    pa_stream_set_state_callback(stream_, &PulseCapture::on_state, this);
    pa_stream_set_read_callback(stream_, &PulseCapture::on_read, this);
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.tlength = attr.prebuf = attr.minreq = static_cast<std::uint32_t>(-1);
    attr.fragsize = static_cast<std::uint32_t>(pa_usec_to_bytes(kFragmentUsec, &ss));
    // Running from the start, its fragments discarded until start(): a corked stream
    // does not count for the device's latency, so an idle playback device would keep
    // rendering in long blocks and the first stretch after uncorking would be lost.
    // Killed rather than moved when its device goes away.
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE);
    if (pa_stream_connect_record(stream_, source.c_str(), &attr, flags) < 0) return fail(stream_failure(stream_));
    return wait_stream_ready(*core_, stream_);
  }

  const AudioFormat& format() const override { return format_; }

  Status start() override {
    std::lock_guard lock(mutex_);
    if (ended_) return fail(*ended_);
    started_ = true;
    start_time_ = std::chrono::steady_clock::now();
    return done();
  }

  std::vector<AudioPacket> finish() override {
    PulseCore::Lock core_lock(*core_);  // no fragment arrives while the queue is handed over
    std::lock_guard lock(mutex_);
    std::vector<AudioPacket> owed;
    if (started_ && !first_kept_) {
      first_kept_ = true;
      if (auto hole = start_gap_until(std::chrono::steady_clock::now())) owed.push_back(std::move(*hole));
    }
    for (auto& p : queue_) owed.push_back(std::move(p));
    queue_.clear();
    started_ = false;
    return owed;
  }

  AudioRead read(std::chrono::milliseconds limit) override {
    std::unique_lock lock(mutex_);
    cv_.wait_for(lock, limit, [this] { return !queue_.empty() || ended_; });
    if (!queue_.empty()) {
      AudioPacket p = std::move(queue_.front());
      queue_.pop_front();
      return p;
    }
    if (ended_) return AudioEnded{*ended_};
    return AudioTimeout{};
  }

 private:
  // Mainloop thread, lock held.
  static void on_state(pa_stream* s, void* userdata) {
    auto* self = static_cast<PulseCapture*>(userdata);
    const auto st = pa_stream_get_state(s);
    if (st == PA_STREAM_FAILED || st == PA_STREAM_TERMINATED) {
      std::lock_guard lock(self->mutex_);
      if (!self->ended_) self->ended_ = st == PA_STREAM_FAILED ? stream_failure(s) : std::string("Stream terminated");
      self->cv_.notify_all();
    }
    self->core_->signal();
  }

  // Mainloop thread, lock held: copy every fragment out, so the server's buffer
  // is released at once and the owner reads without the mainloop lock.
  static void on_read(pa_stream* s, std::size_t, void* userdata) {
    auto* self = static_cast<PulseCapture*>(userdata);
    while (pa_stream_readable_size(s) > 0) {
      const void* data = nullptr;
      std::size_t bytes = 0;
      if (pa_stream_peek(s, &data, &bytes) < 0 || bytes == 0) break;
      AudioPacket packet;
      packet.frames = static_cast<std::uint32_t>(bytes / self->frame_bytes_);
      if (data) {
        const auto* b = static_cast<const std::uint8_t*>(data);
        packet.bytes.assign(b, b + bytes);
      } else {
        packet.silent = true;  // a hole: the server had nothing, which is silence
      }
      pa_stream_drop(s);
      std::lock_guard lock(self->mutex_);
      if (!self->started_) continue;
      if (!self->first_kept_) {
        self->first_kept_ = true;
        self->pad_start_gap(packet.frames);
      }
      if (self->queue_.size() < kMaxQueuedPackets) self->queue_.push_back(std::move(packet));
      self->cv_.notify_one();
    }
  }

  // mutex_ held. A sink with nothing to play renders up to about 2 s ahead in one
  // block and posts it to its monitor at once; a record stream that joins after such
  // a block gets nothing until the sink catches up with the clock, and what the block
  // held never reaches it. Lowering the latency only shortens the blocks after that
  // one. The skipped stretch becomes silence here, so that the samples stay on the
  // clock from start() on: a recording then lasts as long as it ran and stays in
  // step with whatever was captured beside it.
  void pad_start_gap(std::uint32_t first_frames) {
    const auto first_span = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(double(first_frames) / format_.sample_rate));
    if (auto hole = start_gap_until(std::chrono::steady_clock::now() - first_span)) queue_.push_back(std::move(*hole));
  }

  // mutex_ held. The silence owed from start() to `resumed`, when that is more than noise.
  std::optional<AudioPacket> start_gap_until(std::chrono::steady_clock::time_point resumed) const {
    const auto gap = resumed - start_time_;
    if (gap <= kStartGapThreshold) return std::nullopt;
    LOG_INFO("[AUDIO] {} delivered nothing for the first {} ms after the start; that stretch is recorded as silence",
             source_, std::chrono::duration_cast<std::chrono::milliseconds>(gap).count());
    AudioPacket hole;
    hole.silent = true;
    hole.frames = static_cast<std::uint32_t>(std::chrono::duration<double>(gap).count() * format_.sample_rate);
    return hole;
  }

  const std::shared_ptr<PulseCore> core_;
  const AudioFormat format_;
  pa_stream* stream_ = nullptr;  // guarded by the mainloop lock
  std::size_t frame_bytes_ = 1;  // immutable after open
  std::string source_;           // immutable after open

  std::mutex mutex_;  // leaf lock, taken inside the mainloop lock
  std::condition_variable cv_;
  std::deque<AudioPacket> queue_;      // guarded by mutex_
  std::optional<std::string> ended_;   // guarded by mutex_
  bool started_ = false;               // guarded by mutex_
  std::chrono::steady_clock::time_point start_time_{};  // guarded by mutex_
  bool first_kept_ = false;                             // guarded by mutex_
};

class PulseRender final : public AudioRenderStream {
 public:
  PulseRender(std::shared_ptr<PulseCore> core, AudioFormat format) : core_(std::move(core)), format_(format) {}

  ~PulseRender() override {
    PulseCore::Lock lock(*core_);
    if (!stream_) return;
    pa_stream_set_state_callback(stream_, nullptr, nullptr);
    pa_stream_set_write_callback(stream_, nullptr, nullptr);
    pa_stream_disconnect(stream_);
    pa_stream_unref(stream_);
  }

  // Lock held.
  Status open_locked(const std::string& sink) {
    pa_sample_spec ss{};
    if (!to_pa(format_, &ss)) return fail("Invalid sample specification");
    frame_bytes_ = pa_frame_size(&ss);
    pa_channel_map map;
    pa_channel_map_init_extend(&map, ss.channels, PA_CHANNEL_MAP_DEFAULT);
    stream_ = pa_stream_new(core_->context(), "Vantelor keep-alive", &ss, &map);
    if (!stream_) return fail(core_->error_text());
    pa_stream_set_state_callback(stream_, [](pa_stream*, void* self) { static_cast<PulseRender*>(self)->wake(); },
                                 this);
    pa_stream_set_write_callback(
        stream_, [](pa_stream*, std::size_t, void* self) { static_cast<PulseRender*>(self)->wake(); }, this);
    pa_buffer_attr attr{};
    attr.maxlength = attr.prebuf = attr.minreq = attr.fragsize = static_cast<std::uint32_t>(-1);
    attr.tlength = static_cast<std::uint32_t>(pa_usec_to_bytes(100'000, &ss));
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY);
    if (pa_stream_connect_playback(stream_, sink.c_str(), &attr, flags, nullptr, nullptr) < 0) {
      return fail(stream_failure(stream_));
    }
    return wait_stream_ready(*core_, stream_);
  }

  const AudioFormat& format() const override { return format_; }

  void wait(std::chrono::milliseconds limit) override {
    std::unique_lock lock(mutex_);
    cv_.wait_for(lock, limit, [this] { return woken_; });
    woken_ = false;
  }

  Outcome<std::uint32_t> available_frames() override {
    PulseCore::Lock lock(*core_);
    if (pa_stream_get_state(stream_) != PA_STREAM_READY) return fail(stream_failure(stream_));
    const std::size_t n = pa_stream_writable_size(stream_);
    if (n == static_cast<std::size_t>(-1)) return fail(stream_failure(stream_));
    return static_cast<std::uint32_t>(n / frame_bytes_);
  }

  Status write_silence(std::uint32_t frames) override {
    const std::size_t bytes = std::size_t(frames) * frame_bytes_;
    if (zeros_.size() < bytes) zeros_.resize(bytes, 0);  // reused; only grows
    PulseCore::Lock lock(*core_);
    if (pa_stream_write(stream_, zeros_.data(), bytes, nullptr, 0, PA_SEEK_RELATIVE) < 0) {
      return fail(stream_failure(stream_));
    }
    return done();
  }

 private:
  void wake() {
    {
      std::lock_guard lock(mutex_);
      woken_ = true;
    }
    cv_.notify_all();
    core_->signal();
  }

  const std::shared_ptr<PulseCore> core_;
  const AudioFormat format_;
  pa_stream* stream_ = nullptr;      // guarded by the mainloop lock
  std::size_t frame_bytes_ = 1;      // immutable after open
  std::vector<std::uint8_t> zeros_;  // owner thread only

  std::mutex mutex_;  // leaf lock
  std::condition_variable cv_;
  bool woken_ = false;  // guarded by mutex_
};

class PulseBackend final : public AudioBackend {
 public:
  PulseBackend() : core_(std::make_shared<PulseCore>()) {}

  Outcome<std::vector<AudioSourceInfo>> list_sources() override {
    PulseCore::Lock lock(*core_);
    if (auto s = core_->connect_locked(); !s) return fail(s.error());
    struct Acc {
      PulseCore* core;
      std::vector<AudioSourceInfo> out;
      bool failed = false;
    } acc{core_.get(), {}, false};
    pa_operation* op = pa_context_get_source_info_list(
        core_->context(),
        [](pa_context*, const pa_source_info* i, int eol, void* userdata) {
          auto* a = static_cast<Acc*>(userdata);
          if (eol < 0) a->failed = true;
          if (eol != 0 || !i) return a->core->signal();
          AudioSourceInfo info;
          info.name = i->name ? i->name : "";
          info.description = i->description ? i->description : "";
          info.is_monitor = i->monitor_of_sink != PA_INVALID_INDEX;
          info.format = from_pa(i->sample_spec);
          a->out.push_back(std::move(info));
        },
        &acc);
    if (!op) return fail(core_->error_text());
    if (!core_->wait_operation(op)) return fail("Timed out listing the sound server's sources");
    if (acc.failed) return fail(core_->error_text());
    return std::move(acc.out);
  }

  Outcome<AudioServerDefaults> defaults() override {
    PulseCore::Lock lock(*core_);
    if (auto s = core_->connect_locked(); !s) return fail(s.error());
    struct Acc {
      PulseCore* core;
      AudioServerDefaults out;
      bool answered = false;
    } acc{core_.get(), {}, false};
    pa_operation* op = pa_context_get_server_info(
        core_->context(),
        [](pa_context*, const pa_server_info* i, void* userdata) {
          auto* a = static_cast<Acc*>(userdata);
          if (i) {
            a->answered = true;
            a->out.default_sink = i->default_sink_name ? i->default_sink_name : "";
            a->out.default_source = i->default_source_name ? i->default_source_name : "";
          }
          a->core->signal();
        },
        &acc);
    if (!op) return fail(core_->error_text());
    if (!core_->wait_operation(op)) return fail("Timed out asking the sound server");
    if (!acc.answered) return fail(core_->error_text());
    return acc.out;
  }

  Outcome<AudioSinkInfo> sink_info(const std::string& sink_name) override {
    PulseCore::Lock lock(*core_);
    if (auto s = core_->connect_locked(); !s) return fail(s.error());
    struct Acc {
      PulseCore* core;
      std::optional<AudioSinkInfo> out;
    } acc{core_.get(), std::nullopt};
    pa_operation* op = pa_context_get_sink_info_by_name(
        core_->context(), sink_name.c_str(),
        [](pa_context*, const pa_sink_info* i, int eol, void* userdata) {
          auto* a = static_cast<Acc*>(userdata);
          if (eol == 0 && i) {
            AudioSinkInfo info;
            info.name = i->name ? i->name : "";
            info.description = i->description ? i->description : "";
            info.monitor_source = i->monitor_source_name ? i->monitor_source_name : "";
            info.format = from_pa(i->sample_spec);
            a->out = std::move(info);
          }
          a->core->signal();
        },
        &acc);
    if (!op) return fail(core_->error_text());
    if (!core_->wait_operation(op)) return fail("Timed out asking the sound server");
    if (!acc.out) return fail(core_->error_text());
    return std::move(*acc.out);
  }

  Outcome<std::unique_ptr<AudioCaptureStream>> open_capture(const std::string& source_name,
                                                                 const AudioFormat& format,
                                                                 const std::string& stream_name) override {
    auto stream = std::make_unique<PulseCapture>(core_, format);
    {
      PulseCore::Lock lock(*core_);
      if (auto s = core_->connect_locked(); !s) return fail(s.error());
      if (auto opened = stream->open_locked(source_name, stream_name); !opened) return fail(opened.error());
    }
    return std::unique_ptr<AudioCaptureStream>(std::move(stream));
  }

  Outcome<std::unique_ptr<AudioRenderStream>> open_render(const std::string& sink_name,
                                                               const AudioFormat& format) override {
    auto stream = std::make_unique<PulseRender>(core_, format);
    {
      PulseCore::Lock lock(*core_);
      if (auto s = core_->connect_locked(); !s) return fail(s.error());
      if (auto opened = stream->open_locked(sink_name); !opened) return fail(opened.error());
    }
    return std::unique_ptr<AudioRenderStream>(std::move(stream));
  }

 private:
  const std::shared_ptr<PulseCore> core_;
};

}  // namespace

std::shared_ptr<AudioBackend> make_pulse_audio_backend() { return std::make_shared<PulseBackend>(); }

}  // namespace vantelor
