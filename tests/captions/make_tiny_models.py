#!/usr/bin/env python3
"""Writes tiny speech and voice-activity model files in the engine's real layouts.

The weights are random: the files load and run, so the plumbing around the engine
can be exercised, but they recognise nothing. Usage:
  make_tiny_models.py <out_dir>   -> tiny-whisper.bin, tiny-vad.bin, header-only.bin, vad-bad-length.bin
"""
import os
import random
import struct
import sys

MAGIC = 0x67676D6C
F32, F16 = 0, 1


# Random values of about +-0.01, made from random bytes whose exponent bits are
# fixed: packing a million floats one by one takes seconds.
F16_HIGH = bytes((b & 0x83) | 0x20 for b in range(256))
F32_HIGH = bytes((b & 0x80) | 0x3C for b in range(256))
F32_NEXT = bytes(b & 0x7F for b in range(256))


def random_values(n, kind, rnd, signed=True):
    if kind == F16:
        raw = bytearray(rnd.randbytes(2 * n))
        raw[1::2] = raw[1::2].translate(F16_HIGH if signed else bytes(b & 0x7F for b in F16_HIGH))
        return bytes(raw)
    raw = bytearray(rnd.randbytes(4 * n))
    raw[3::4] = raw[3::4].translate(F32_HIGH if signed else bytes(b & 0x7F for b in F32_HIGH))
    raw[2::4] = raw[2::4].translate(F32_NEXT)
    return bytes(raw)


def tensor(out, name, shape, kind, rnd):
    n = 1
    for d in shape:
        n *= d
    data = name.encode()
    out.write(struct.pack("<iii", len(shape), len(data), kind))
    out.write(struct.pack("<%di" % len(shape), *shape))
    out.write(data)
    out.write(random_values(n, kind, rnd))


def whisper_model(path, rnd):
    # A short text context keeps each decoding pass to a few tokens.
    s, audio_ctx, text_ctx, mels, vocab = 8, 1500, 32, 80, 51865
    with open(path, "wb") as out:
        out.write(struct.pack("<I", MAGIC))
        out.write(struct.pack("<11i", vocab, audio_ctx, s, 1, 1, text_ctx, s, 1, 1, mels, 1))
        out.write(struct.pack("<ii", mels, 201))
        out.write(random_values(mels * 201, F32, rnd, signed=False))
        words = [chr(ord("a") + i % 26) * (1 + i // 26) for i in range(256)]
        words[220] = " "  # the blank the decoder suppresses must exist
        out.write(struct.pack("<i", len(words)))
        for w in words:
            b = w.encode()
            out.write(struct.pack("<I", len(b)) + b)

        def block(prefix, cross):
            parts = [("attn", "attn_ln")] + ([("cross_attn", "cross_attn_ln")] if cross else [])
            tensor(out, prefix + "mlp_ln.weight", [s], F32, rnd)
            tensor(out, prefix + "mlp_ln.bias", [s], F32, rnd)
            tensor(out, prefix + "mlp.0.weight", [s, 4 * s], F16, rnd)
            tensor(out, prefix + "mlp.0.bias", [4 * s], F32, rnd)
            tensor(out, prefix + "mlp.2.weight", [4 * s, s], F16, rnd)
            tensor(out, prefix + "mlp.2.bias", [s], F32, rnd)
            for attn, ln in parts:
                tensor(out, prefix + ln + ".weight", [s], F32, rnd)
                tensor(out, prefix + ln + ".bias", [s], F32, rnd)
                tensor(out, prefix + attn + ".query.weight", [s, s], F16, rnd)
                tensor(out, prefix + attn + ".query.bias", [s], F32, rnd)
                tensor(out, prefix + attn + ".key.weight", [s, s], F16, rnd)
                tensor(out, prefix + attn + ".value.weight", [s, s], F16, rnd)
                tensor(out, prefix + attn + ".value.bias", [s], F32, rnd)
                tensor(out, prefix + attn + ".out.weight", [s, s], F16, rnd)
                tensor(out, prefix + attn + ".out.bias", [s], F32, rnd)

        tensor(out, "encoder.positional_embedding", [s, audio_ctx], F32, rnd)
        tensor(out, "encoder.conv1.weight", [3, mels, s], F16, rnd)
        tensor(out, "encoder.conv1.bias", [1, s], F32, rnd)
        tensor(out, "encoder.conv2.weight", [3, s, s], F16, rnd)
        tensor(out, "encoder.conv2.bias", [1, s], F32, rnd)
        tensor(out, "encoder.ln_post.weight", [s], F32, rnd)
        tensor(out, "encoder.ln_post.bias", [s], F32, rnd)
        block("encoder.blocks.0.", False)
        tensor(out, "decoder.positional_embedding", [s, text_ctx], F32, rnd)
        tensor(out, "decoder.token_embedding.weight", [s, vocab], F16, rnd)
        tensor(out, "decoder.ln.weight", [s], F32, rnd)
        tensor(out, "decoder.ln.bias", [s], F32, rnd)
        block("decoder.blocks.0.", True)


def vad_header(out, model_type=b"silero-16k"):
    out.write(struct.pack("<I", MAGIC))
    out.write(struct.pack("<i", len(model_type)) + model_type)
    out.write(struct.pack("<3i", 5, 1, 2))
    out.write(struct.pack("<ii", 512, 64))


def vad_model(path, rnd):
    ins, outs = [129, 128, 64, 64], [128, 64, 64, 128]
    with open(path, "wb") as out:
        vad_header(out)
        out.write(struct.pack("<i", 4))
        for i in range(4):
            out.write(struct.pack("<3i", ins[i], outs[i], 3))
        out.write(struct.pack("<4i", 128, 128, 128, 1))
        tensor(out, "_model.stft.forward_basis_buffer", [256, 1, 258], F16, rnd)
        for i in range(4):
            tensor(out, "_model.encoder.%d.reparam_conv.weight" % i, [3, ins[i], outs[i]], F16, rnd)
            tensor(out, "_model.encoder.%d.reparam_conv.bias" % i, [outs[i]], F32, rnd)
        tensor(out, "_model.decoder.rnn.weight_ih", [128, 512], F32, rnd)
        tensor(out, "_model.decoder.rnn.weight_hh", [128, 512], F32, rnd)
        tensor(out, "_model.decoder.rnn.bias_ih", [512], F32, rnd)
        tensor(out, "_model.decoder.rnn.bias_hh", [512], F32, rnd)
        tensor(out, "_model.decoder.decoder.2.weight", [128, 1], F16, rnd)
        tensor(out, "_model.decoder.decoder.2.bias", [1], F32, rnd)


def main():
    out_dir = sys.argv[1]
    os.makedirs(out_dir, exist_ok=True)
    rnd = random.Random(7)
    whisper_model(os.path.join(out_dir, "tiny-whisper.bin"), rnd)
    vad_model(os.path.join(out_dir, "tiny-vad.bin"), rnd)
    with open(os.path.join(out_dir, "tiny-whisper.bin"), "rb") as f:
        header = f.read(4 + 11 * 4)
    with open(os.path.join(out_dir, "header-only.bin"), "wb") as f:
        f.write(header)
    with open(os.path.join(out_dir, "vad-bad-length.bin"), "wb") as f:
        f.write(struct.pack("<I", MAGIC) + struct.pack("<i", -7))


if __name__ == "__main__":
    main()
