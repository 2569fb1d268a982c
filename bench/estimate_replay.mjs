// Replays the dialog's estimates of a zoom_blur_bench.mjs log under other
// calibration rules: each run's own calibration and the pace its video phase
// showed (recovered from what it taught the next estimate) are taken from the
// log, and each rule estimates the runs in the order they ran, learning as the
// page does. Prints estimate / truth per kind, min / median / max.
//
//   node bench/estimate_replay.mjs <log of zoom_blur_bench.mjs> [tag, default ours]
import { readFileSync } from 'node:fs';

const [file, tag = 'ours'] = process.argv.slice(2);
// The model's seconds for the bench's three exports (8 s, 1080p60, one 2x zoom with 1 s ramps).
const MODEL = { old: { plain: 17.58, zoom: 34.38, blur: 54.78 }, new: { plain: 17.58, zoom: 25.38, blur: 39.42 } };
const line = new RegExp(`^\\s+${tag} (plain|zoom|blur), round \\d+: ([\\d.]+) s, .*learned ratio ([\\d.]+) at calibration ([\\d.]+) ms`);
const runs = readFileSync(file, 'utf8').split('\n').map((l) => line.exec(l)).filter(Boolean)
  .map((m) => ({ kind: m[1], took: Number(m[2]), learned: Number(m[3]), cal: Number(m[4]) }));
const model = MODEL[process.env.MODEL ?? 'new'];

const rules = {
  'today (0.019 a ms, linear)': { k: 0.019, e: 1 },
  'refit (0.054 a ms, linear)': { k: 0.054, e: 1 },
  'refit, square root (0.283 a sqrt ms)': { k: 0.283, e: 0.5 },
};
const ratioWith = (rule, rec, cal) => (rec ? rec.ratio * (cal / rec.cal) ** rule.e : rule.k * cal ** rule.e);

// The pace each run's video phase showed, as the page learned it (today's rule).
let rec = null;
for (const r of runs) {
  const before = rec ? ratioWith(rules['today (0.019 a ms, linear)'], rec, r.cal) : null;
  r.measured = before === null ? r.learned : (r.learned - 0.3 * before) / 0.7;
  rec = { ratio: r.learned, cal: r.cal };
}
// As the dialog words it: whole seconds under a minute, whole minutes above.
const shown = (t) => (t < 60 ? Math.round(t) : Math.round(t / 60) * 60);
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); const m = (s.length - 1) / 2; return (s[Math.floor(m)] + s[Math.ceil(m)]) / 2; };
for (const [name, rule] of Object.entries(rules)) {
  let r0 = null;
  const by = { plain: [], zoom: [], blur: [] };
  for (const r of runs) {
    by[r.kind].push(shown(model[r.kind] * ratioWith(rule, r0, r.cal)) / r.took);
    const before = r0 ? ratioWith(rule, r0, r.cal) : r.measured;
    r0 = { ratio: 0.7 * r.measured + 0.3 * before, cal: r.cal };
  }
  console.log(`${name}: ` + Object.entries(by).map(([k, xs]) => `${k} ${xs.length ? `${Math.min(...xs).toFixed(2)} / ${median(xs).toFixed(2)} / ${Math.max(...xs).toFixed(2)}` : '-'}`).join(', '));
}
