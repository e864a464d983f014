// quillon-cli's BACnet/IP client (checkout, discover) against the virtual converter and
// against a device on @bacnet-js/client that we did not write the protocol of: the Demo Plant
// and the largest project pass, planted differences fail by name, the write test passes,
// nothing listening fails, and tshark finds nothing malformed in what the client sent. Run by
// CTest inside a private network namespace with loopback up (see CMakeLists.txt).

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile, execFileSync, spawn } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { once } from 'node:events';
import { startNpmDevice } from './npm_device.mjs';

const env = (name) => {
  const value = process.env[name];
  assert.ok(value, `${name} must name the built program`);
  return value;
};
const cli = env('QUILLON_CLI');
const sim = env('QUILLON_SIM');

// Runs quillon-cli without blocking this process, where the npm device answers.
function run(args) {
  return new Promise((resolve) => {
    execFile(cli, args, { encoding: 'utf8' }, (error, stdout, stderr) => {
      resolve({ code: error ? error.code : 0, stdout, stderr });
    });
  });
}

function lines(stdout) {
  return stdout.split('\n').filter(Boolean).map((line) => line.split('\t'));
}

// A compiled copy of @p project in a new work folder, with its decoded image.
function prepare(project) {
  const work = mkdtempSync(join(tmpdir(), 'quillon-client-'));
  const folder = join(work, 'project');
  cpSync(project, folder, { recursive: true });
  execFileSync(cli, ['compile', folder]);
  const image = JSON.parse(execFileSync(cli, ['decode', join(folder, 'bin'), '--json']));
  return { work, folder, bin: join(folder, 'bin'), image };
}

// The virtual converter serving @p bin on a system-chosen port of 127.0.0.1.
async function startSim(bin, pcap) {
  const child = spawn(sim, ['--address', '127.0.0.1', '--port', '0', '--image', bin,
    '--bacnet-address', '127.0.0.1', '--bacnet-port', '0', '--pcap', pcap],
  { stdio: ['ignore', 'pipe', 'pipe'] });
  let out = '';
  const line = await new Promise((resolve, reject) => {
    child.stdout.on('data', (d) => {
      out += d;
      const found = out.split('\n').find((l) => l.startsWith('BACnet/IP on '));
      if (found) resolve(found);
    });
    child.on('exit', (code) => reject(new Error(`converter-sim ended (${code})`)));
  });
  const port = Number(/^BACnet\/IP on 127\.0\.0\.1:(\d+) /.exec(line)[1]);
  return { child, port, address: `127.0.0.1:${port}` };
}

async function stopSim(child) {
  if (child.exitCode !== null) return;
  child.kill('SIGTERM');
  await once(child, 'exit');
}

// Every line passes or is a reading; one reading per object; the summary closes the output.
function assertPassed(result, image) {
  assert.equal(result.code, 0, result.stderr + result.stdout.split('\n').filter((l) => l.startsWith('FAIL')).join('\n'));
  const all = lines(result.stdout);
  const summary = all.pop().join('\t');
  assert.ok(all.every((l) => l.length === 6 && ['PASS', 'VALUE'].includes(l[0])), 'PASS and VALUE only');
  const values = all.filter((l) => l[0] === 'VALUE');
  assert.equal(values.length, image.bacnet.length);
  const checks = all.length - values.length;
  assert.equal(summary, `${image.bacnet.length} objects, ${checks} checks, 0 failed`);
  // The device, then each object by identifier, name and (where its type has them) units.
  const expectedChecks = 2 + image.bacnet.length * 2 +
    image.bacnet.filter((o) => [0, 1, 2, 23, 45, 46, 48].includes(o.type)).length;
  assert.equal(checks, expectedChecks);
  return all;
}

function tshark(pcap, port) {
  const args = ['-r', pcap, '-n', '-d', `udp.port==${port},bvlc`];
  const all = execFileSync('tshark', [...args, '-Y', 'bacapp'], { encoding: 'utf8' });
  const malformed = execFileSync('tshark',
    [...args, '-Y', '_ws.malformed || _ws.expert.severity >= "error"'], { encoding: 'utf8' });
  const sent = execFileSync('tshark', [...args, '-Y', `bacapp && udp.dstport == ${port}`],
    { encoding: 'utf8' });
  return { decoded: all.split('\n').filter(Boolean).length, malformed: malformed.trim(),
    sent: sent.split('\n').filter(Boolean).length };
}

test('Demo Plant against the virtual converter', async (t) => {
  const { work, folder, bin, image } = prepare(env('QUILLON_DEMO_PLANT'));
  const pcap = join(work, 'exchange.pcap');
  const server = await startSim(bin, pcap);
  try {
    await t.test('checkout passes, one reading per object', async () => {
      const all = assertPassed(await run(['checkout', folder, server.address]), image);
      assert.deepEqual(all[0], ['PASS', '8', String(image.settings.bacnet_device_id),
        'object-identifier', String(image.settings.bacnet_device_id),
        String(image.settings.bacnet_device_id)]);
      assert.deepEqual(all[1].slice(3), ['object-name', image.settings.device_name,
        image.settings.device_name]);
    });
    await t.test('--json: device, checks and summary', async () => {
      const result = await run(['checkout', folder, server.address, '--json']);
      assert.equal(result.code, 0);
      const json = JSON.parse(result.stdout);
      assert.deepEqual(Object.keys(json).sort(), ['checks', 'device', 'summary']);
      assert.equal(json.device.instance, image.settings.bacnet_device_id);
      assert.equal(json.device.address, server.address);
      assert.equal(json.device.segmentation, 'transmit');
      assert.equal(json.summary.objects, image.bacnet.length);
      assert.equal(json.summary.failed, 0);
      assert.deepEqual(Object.keys(json.checks[0]).sort(),
        ['expected', 'instance', 'object-type', 'property', 'served', 'status']);
    });
    await t.test('--write-test moves every write object and passes', async () => {
      const result = await run(['checkout', folder, server.address, '--write-test']);
      assert.equal(result.code, 0, result.stdout);
      const writes = lines(result.stdout).filter((l) => l[3] === 'write-test');
      const writeObjects = image.bacnet.filter((o) => o.table === 'write');
      assert.ok(writeObjects.length > 0);
      assert.deepEqual(writes.map((l) => `${l[0]} ${l[1]}:${l[2]}`),
        writeObjects.map((o) => `PASS ${o.type}:${o.instance}`));
    });
    await t.test('discover --target finds the device', async () => {
      const result = await run(['discover', '--target', server.address, '--wait-ms', '500']);
      assert.equal(result.code, 0, result.stderr);
      assert.equal(result.stdout, `${image.settings.bacnet_device_id}\t${server.address}\t0\t1476\t` +
        `transmit\t${image.settings.device_name}\n`);
    });
  } finally {
    await stopSim(server.child);
  }
  await t.test('tshark finds nothing malformed in what the client sent', () => {
    const { decoded, malformed, sent } = tshark(pcap, server.port);
    assert.ok(sent > 10, `${sent} BACnet packets sent by the client`);
    assert.ok(decoded > sent);
    assert.equal(malformed, '', 'malformed or erroneous packets');
  });
  rmSync(work, { recursive: true, force: true });
});

// The converter serves the Demo Plant as compiled; the project then changes: one object is
// renamed, one unit changed, the last analog input removed.
test('a changed project fails on exactly the planted differences', async () => {
  const { work, folder, bin } = prepare(env('QUILLON_DEMO_PLANT'));
  const server = await startSim(bin, join(work, 'exchange.pcap'));
  try {
    const file = join(folder, 'BACnet_Slave.xml');
    const before = readFileSync(file, 'utf8');
    const after = before
      .replace('Mnemonic="TT101 Temp PV"', 'Mnemonic="TT101 Temp XX"')
      .replace('Eng_Unit="55" Position="8"', 'Eng_Unit="56" Position="8"')
      .replace(/\s*<row Data_Type="Analog Input"[^>]*Mnemonic="FT301 Total QV" \/>/, '');
    assert.notEqual(after, before);
    writeFileSync(file, after);
    const result = await run(['checkout', folder, server.address]);
    assert.equal(result.code, 1);
    const failed = lines(result.stdout).filter((l) => l[0] === 'FAIL');
    assert.deepEqual(failed, [
      ['FAIL', '0', '0', 'object-name', 'TT101 Temp XX', 'TT101 Temp PV'],
      ['FAIL', '0', '2', 'units', '56', '55'],
      ['FAIL', '0', '7', 'object-identifier', '', '0:7'],
    ]);
    assert.match(result.stdout, /\n29 objects, \d+ checks, 3 failed\n$/);
  } finally {
    await stopSim(server.child);
    rmSync(work, { recursive: true, force: true });
  }
});

test('largest project against the virtual converter', async () => {
  const project = mkdtempSync(join(tmpdir(), 'quillon-largest-'));
  execFileSync(env('QUILLON_WRITE_LARGEST'), [project]);
  const { work, folder, bin, image } = prepare(project);
  const server = await startSim(bin, join(work, 'exchange.pcap'));
  try {
    assertPassed(await run(['checkout', folder, server.address]), image);
  } finally {
    await stopSim(server.child);
    rmSync(work, { recursive: true, force: true });
    rmSync(project, { recursive: true, force: true });
  }
});

test('nothing listening: exit 1 with the reason', async () => {
  const { work, folder } = prepare(env('QUILLON_DEMO_PLANT'));
  try {
    const checkout = await run(['checkout', folder, '127.0.0.1:9', '--timeout-ms', '100']);
    assert.equal(checkout.code, 1);
    assert.equal(checkout.stdout, '');
    assert.equal(checkout.stderr, 'quillon-cli: The device at 127.0.0.1:9 does not answer.\n');
    const discover = await run(['discover', '--target', '127.0.0.1:9', '--wait-ms', '200']);
    assert.equal(discover.code, 1);
    assert.equal(discover.stderr, 'quillon-cli: No device answered the Who-Is.\n');
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
});

// Two devices on the library's encoders, on the default port of two loopback addresses.
test('devices on @bacnet-js/client: checkout reads one whole, discover finds both', async (t) => {
  const { work, folder, image } = prepare(env('QUILLON_DEMO_PLANT'));
  const first = await startNpmDevice('127.0.0.2', image);
  const second = await startNpmDevice('127.0.0.3', image, 77);
  try {
    await t.test('checkout passes (the port taken from the image)', async () => {
      assertPassed(await run(['checkout', folder, '127.0.0.2']), image);
    });
    await t.test('--write-test writes at priority 16 and relinquishes', async () => {
      const result = await run(['checkout', folder, '127.0.0.2:47808', '--write-test']);
      assert.equal(result.code, 0, result.stdout);
      const writeObjects = image.bacnet.filter((o) => o.table === 'write');
      assert.equal(first.writes.length, 2 * writeObjects.length);
      assert.ok(first.writes.every((w) => w.priority === 16));
      assert.ok(first.writes.filter((_, i) => i % 2 === 1).every((w) => w.value[0].type === 0),
        'every test value relinquished');
    });
    await t.test('discover finds each device', async () => {
      const found = [];
      for (const target of ['127.0.0.3', '127.0.0.2']) {
        const result = await run(['discover', '--target', target, '--wait-ms', '500']);
        assert.equal(result.code, 0, result.stderr);
        found.push(...lines(result.stdout));
      }
      // The library's I-Am names its own buffer (1482) as the max-APDU: shown as the device
      // says it, though the client never sends more than 1476.
      assert.deepEqual(found, [
        ['77', '127.0.0.3:47808', '260', '1482', 'none', image.settings.device_name],
        [String(image.settings.bacnet_device_id), '127.0.0.2:47808', '260', '1482', 'none',
          image.settings.device_name],
      ]);
    });
  } finally {
    first.close();
    second.close();
    rmSync(work, { recursive: true, force: true });
  }
});
