// The desktop's side of the tray for the walk: a private session bus (a
// dbus-daemon of the test's own) and a stand-in panel that owns the
// StatusNotifierWatcher name on it, takes the item that registers, and clicks
// its menu entries as a panel does (through gdbus, the bus's own client).
import { execFileSync, spawn } from 'node:child_process';
import { copyFileSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, join } from 'node:path';
import { createConnection } from 'node:net';

const WATCHER = 'org.kde.StatusNotifierWatcher';

// A private session bus (a `dbus-daemon` of the walk's own) whose only service
// folder is a fresh one of its own: nothing of the machine's is started on demand
// until `offer` puts a service there. Its address, `offer`, and `stop()`.
export async function startSessionBus(env = process.env) {
  const folder = mkdtempSync(join(tmpdir(), 'vantelor-bus-'));
  const services = join(folder, 'services');
  mkdirSync(services);
  const config = join(folder, 'session.conf');
  writeFileSync(config, `<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=${folder}</listen>
  <auth>EXTERNAL</auth>
  <servicedir>${services}</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
`);
  const daemon = spawn('dbus-daemon', [`--config-file=${config}`, '--nofork', '--print-address=1'], { env, stdio: ['ignore', 'pipe', 'ignore'] });
  const address = await new Promise((resolve, reject) => {
    let out = '';
    daemon.once('error', (e) => reject(new Error(`dbus-daemon did not start: ${e.message}`)));
    daemon.once('exit', (code) => reject(new Error(`dbus-daemon ended (${code}) before printing its address`)));
    daemon.stdout.on('data', (d) => {
      out += d;
      if (out.includes('\n')) resolve(out.split('\n')[0]);
    });
  });
  // What the bus started on demand: its children.
  const started = () => execFileSync('ps', ['-o', 'pid=', '--ppid', String(daemon.pid)], { encoding: 'utf8' }).split('\n').map(Number).filter(Boolean);
  return {
    address,
    // Makes the given service files (from the machine's own folder of them)
    // startable from now on: the bus reads its folders again before it answers.
    offer(files) {
      for (const file of files) copyFileSync(file, join(services, basename(file)));
      execFileSync('gdbus', ['call', '--address', address, '--dest', 'org.freedesktop.DBus', '--object-path', '/org/freedesktop/DBus', '--method', 'org.freedesktop.DBus.ReloadConfig'], { stdio: 'ignore' });
    },
    stop() {
      let children = [];
      try {
        children = started();
      } catch {
        // ps found none
      }
      for (const pid of children) {
        try {
          process.kill(pid, 'SIGTERM');
        } catch {
          // already gone
        }
      }
      daemon.kill('SIGTERM');
      rmSync(folder, { recursive: true, force: true });
    },
  };
}

// The smallest part of the D-Bus wire format the watcher needs: little-endian
// messages with string, object-path, signature and uint32 header fields.
class Writer {
  constructor() {
    this.bytes = [];
  }
  align(n) {
    while (this.bytes.length % n) this.bytes.push(0);
    return this;
  }
  byte(v) {
    this.bytes.push(v & 0xff);
    return this;
  }
  u32(v) {
    this.align(4);
    const b = Buffer.alloc(4);
    b.writeUInt32LE(v >>> 0);
    this.bytes.push(...b);
    return this;
  }
  str(s) {
    const b = Buffer.from(s, 'utf8');
    this.u32(b.length);
    this.bytes.push(...b, 0);
    return this;
  }
  sig(s) {
    this.byte(s.length);
    this.bytes.push(...Buffer.from(s, 'latin1'), 0);
    return this;
  }
  buffer() {
    return Buffer.from(this.bytes);
  }
}

const FIELD = { path: [1, 'o'], interface: [2, 's'], member: [3, 's'], error: [4, 's'], replySerial: [5, 'u'], destination: [6, 's'], signature: [8, 'g'] };
const TYPE = { call: 1, reply: 2, error: 3, signal: 4 };

function message(type, serial, fields, body = null) {
  const bodyBytes = body ? body.buffer() : Buffer.alloc(0);
  const w = new Writer().byte(0x6c).byte(type).byte(0).byte(1).u32(bodyBytes.length).u32(serial);
  const f = new Writer();
  for (const [name, value] of Object.entries(fields)) {
    const [code, sig] = FIELD[name];
    f.align(8).byte(code).sig(sig);
    if (sig === 'u') f.u32(value);
    else if (sig === 'g') f.sig(value);
    else f.str(value);
  }
  // The header fields' array is aligned as in the whole message, which starts at 16.
  const fieldBytes = Buffer.from(f.bytes);
  w.u32(fieldBytes.length);
  const head = Buffer.concat([w.buffer(), fieldBytes]);
  const pad = (8 - (head.length % 8)) % 8;
  return Buffer.concat([head, Buffer.alloc(pad), bodyBytes]);
}

function parse(buffer) {
  if (buffer.length < 16) return null;
  if (buffer[0] !== 0x6c) throw new Error('a big-endian message: not read here');
  const bodyLength = buffer.readUInt32LE(4);
  const fieldsLength = buffer.readUInt32LE(12);
  const headerEnd = 16 + fieldsLength;
  const bodyStart = headerEnd + ((8 - (headerEnd % 8)) % 8);
  if (buffer.length < bodyStart + bodyLength) return null;
  const fields = {};
  let at = 16;
  while (at < headerEnd) {
    at += (8 - (at % 8)) % 8;
    const code = buffer[at];
    const sigLength = buffer[at + 1];
    const sig = buffer.toString('latin1', at + 2, at + 2 + sigLength);
    at += 3 + sigLength;
    if (sig === 'u') {
      at += (4 - (at % 4)) % 4;
      fields[code] = buffer.readUInt32LE(at);
      at += 4;
    } else if (sig === 'g') {
      const n = buffer[at];
      fields[code] = buffer.toString('latin1', at + 1, at + 1 + n);
      at += n + 2;
    } else {
      at += (4 - (at % 4)) % 4;
      const n = buffer.readUInt32LE(at);
      fields[code] = buffer.toString('utf8', at + 4, at + 4 + n);
      at += n + 5;
    }
  }
  const body = buffer.subarray(bodyStart, bodyStart + bodyLength);
  return {
    size: bodyStart + bodyLength,
    type: buffer[1],
    serial: buffer.readUInt32LE(8),
    interface: fields[2],
    member: fields[3],
    replySerial: fields[5],
    sender: fields[7],
    signature: fields[8] ?? '',
    firstString: () => body.toString('utf8', 4, 4 + body.readUInt32LE(0)),
  };
}

function socketPath(address) {
  for (const part of address.split(';')) {
    const [kind, rest] = part.split(':');
    if (kind !== 'unix') continue;
    const keys = Object.fromEntries(rest.split(',').map((kv) => kv.split('=')));
    if (keys.path) return keys.path;
    if (keys.abstract) return `\0${keys.abstract}`;
  }
  throw new Error(`no unix socket in the bus address ${address}`);
}

// Owns the watcher's name on the bus at `address`; `item()` resolves with the
// service name of the first item that registers.
export async function startWatcher(address) {
  const socket = createConnection(socketPath(address));
  await new Promise((resolve, reject) => {
    socket.once('connect', resolve);
    socket.once('error', reject);
  });
  let serial = 0;
  const pending = new Map();
  let inbox = Buffer.alloc(0);
  let authed = false;
  let onItem;
  const item = new Promise((resolve) => (onItem = resolve));
  const send = (type, fields, body) => socket.write(message(type, ++serial, fields, body));
  const call = (member, body, signature) =>
    new Promise((resolve, reject) => {
      const fields = { path: '/org/freedesktop/DBus', interface: 'org.freedesktop.DBus', member, destination: 'org.freedesktop.DBus' };
      if (signature) fields.signature = signature;
      pending.set(serial + 1, { resolve, reject, member });
      send(TYPE.call, fields, body);
    });
  const authReply = new Promise((resolve, reject) => {
    socket.on('data', (chunk) => {
      inbox = Buffer.concat([inbox, chunk]);
      if (!authed) {
        const end = inbox.indexOf('\r\n');
        if (end < 0) return;
        const line = inbox.toString('latin1', 0, end);
        inbox = inbox.subarray(end + 2);
        if (!line.startsWith('OK ')) return reject(new Error(`the bus refused the login: ${line}`));
        authed = true;
        socket.write('BEGIN\r\n');
        resolve();
      }
      for (let m = parse(inbox); m; m = parse(inbox)) {
        inbox = inbox.subarray(m.size);
        if (m.type === TYPE.reply || m.type === TYPE.error) {
          const p = pending.get(m.replySerial);
          pending.delete(m.replySerial);
          if (p) m.type === TYPE.reply ? p.resolve(m) : p.reject(new Error(`${p.member} failed`));
        } else if (m.type === TYPE.call) {
          if (m.member === 'RegisterStatusNotifierItem' && m.interface === WATCHER) {
            send(TYPE.reply, { replySerial: m.serial, destination: m.sender });
            onItem(m.signature === 's' ? m.firstString() : m.sender);
          } else {
            send(TYPE.error, { replySerial: m.serial, destination: m.sender, error: 'org.freedesktop.DBus.Error.UnknownMethod', signature: 's' },
              new Writer().str(`${m.member} is not served by this watcher`));
          }
        }
      }
    });
  });
  socket.write(`\0AUTH EXTERNAL ${Buffer.from(String(process.getuid())).toString('hex')}\r\n`);
  await authReply;
  await call('Hello');
  // 4: do not queue; the answer 1 says the name is ours.
  await call('RequestName', new Writer().str(WATCHER).u32(4), 'su');
  return {
    item,
    stop() {
      socket.destroy();
    },
  };
}

// The menu entries of the item as a panel reads them: id and label, separators left out.
export function trayMenu(address, item) {
  const out = execFileSync('gdbus', ['call', '--address', address, '--dest', item, '--object-path', '/MenuBar',
    '--method', 'com.canonical.dbusmenu.GetLayout', '--', '0', '-1', '@as []'], { encoding: 'utf8', timeout: 20000 });
  const entries = [];
  for (const m of out.matchAll(/<\((\d+), \{([^}]*)\}/g)) {
    const label = /'label': <'((?:[^'\\]|\\.)*)'>/.exec(m[2]);
    if (label) entries.push({ id: Number(m[1]), label: label[1] });
  }
  return entries;
}

// A click on a menu entry, as the panel reports it to the item.
export function clickTrayEntry(address, item, id) {
  execFileSync('gdbus', ['call', '--address', address, '--dest', item, '--object-path', '/MenuBar',
    '--method', 'com.canonical.dbusmenu.Event', '--', String(id), "'clicked'", '<0>', 'uint32 0'], { encoding: 'utf8', timeout: 20000 });
}
