// The virtual converter (converter-sim --image) against independent BACnet clients, on the
// Demo Plant and on the largest project: what a building-automation tool sees must be what the
// full-layout EDE file of the same project promises. Two clients: @bacnet-js/client runs every
// check, node-bacnet reads the largest project whole. Run by CTest inside a private network
// namespace with loopback up (see CMakeLists.txt); TZ=UTC.
//
// The clients do not check that an answer is about the object they asked for: every answer's
// object identifier is compared here.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { once } from 'node:events';
import bacnet from '@bacnet-js/client';
import NodeBacnet from 'node-bacnet';

const Client = bacnet.default ?? bacnet;
const env = (name) => {
  const value = process.env[name];
  assert.ok(value, `${name} must name the built program`);
  return value;
};
const cli = env('QUILLON_CLI');
const sim = env('QUILLON_SIM');

const P = {
  identifier: 75, name: 77, type: 79, units: 117, description: 28, statusFlags: 111,
  eventState: 36, outOfService: 81, reliability: 103, presentValue: 85, objectList: 76,
};
const DEVICE = 8;
const TYPES_WITH_UNITS = new Set([0, 1, 2, 23, 45, 46, 48]);
const COMMUNICATION_FAILURE = 12;
const ERROR_TYPE = 105; // how the client marks a property answered with an error
const CLIENT_PORT = 47809; // never 47808: the server takes a system-chosen port
const NODE_BACNET_PORT = 47810;
const PLANT_PERIOD_MS = 200;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// One semicolon-separated line with RFC 4180 quoting.
function splitFields(line) {
  const fields = [];
  let field = '';
  let quoted = false;
  for (let i = 0; i < line.length; ++i) {
    const c = line[i];
    if (quoted) {
      if (c === '"' && line[i + 1] === '"') { field += '"'; ++i; }
      else if (c === '"') quoted = false;
      else field += c;
    } else if (c === '"') quoted = true;
    else if (c === ';') { fields.push(field); field = ''; }
    else field += c;
  }
  fields.push(field);
  return fields;
}

// Device and objects of a full-layout EDE file.
function readEde(path) {
  const rows = readFileSync(path, 'utf8').split(/\r?\n/)
    .filter((line) => line && !line.startsWith('#'))
    .map(splitFields)
    .filter((f) => f.length === 16 && /^\d+$/.test(f[3]) && /^\d+$/.test(f[4]));
  const device = rows.find((f) => Number(f[3]) === DEVICE);
  assert.ok(device, 'the EDE file has a device row');
  const objects = rows.filter((f) => Number(f[3]) !== DEVICE).map((f) => ({
    name: f[2], type: Number(f[3]), instance: Number(f[4]), description: f[5],
    units: f[14] === '' ? undefined : Number(f[14]),
  }));
  return { device: { name: device[2], instance: Number(device[4]) }, objects };
}

// Compiles a copy of the project, writes its EDE file and decodes the image.
function prepare(project, work) {
  const folder = join(work, 'project');
  cpSync(project, folder, { recursive: true });
  execFileSync(cli, ['compile', folder]);
  execFileSync(cli, ['ede', folder, join(work, 'objects.csv'), '--full-layout']);
  const image = JSON.parse(execFileSync(cli, ['decode', join(folder, 'bin'), '--json']));
  return { bin: join(folder, 'bin'), ede: readEde(join(work, 'objects.csv')), image };
}

// Starts converter-sim with @p args; resolves with the process and its BACnet/IP line.
async function startSim(args) {
  const child = spawn(sim, ['--address', '127.0.0.1', '--port', '0', ...args],
    { stdio: ['ignore', 'pipe', 'pipe'] });
  let out = '';
  let err = '';
  child.stderr.on('data', (d) => { err += d; });
  const line = await new Promise((resolve, reject) => {
    child.stdout.on('data', (d) => {
      out += d;
      const found = out.split('\n').find((l) => l.startsWith('BACnet/IP on '));
      if (found) resolve(found);
    });
    child.on('exit', (code) => reject(new Error(`converter-sim ended (${code}): ${err}`)));
  });
  return { child, line };
}

// The virtual converter on a system-chosen port, capturing to @p pcap.
async function startServer(bin, pcap) {
  const { child, line } = await startSim(['--image', bin, '--bacnet-address', '127.0.0.1',
    '--bacnet-port', '0', '--pcap', pcap, '--plant-period', String(PLANT_PERIOD_MS)]);
  const match = /^BACnet\/IP on 127\.0\.0\.1:(\d+) device (\d+), (\d+) objects$/.exec(line);
  assert.ok(match, `listening line: ${line}`);
  return { child, line, port: Number(match[1]), device: Number(match[2]), count: Number(match[3]) };
}

async function stopSim(child) {
  if (child.exitCode !== null) return;
  child.kill('SIGTERM');
  await once(child, 'exit');
}

function value(entry) {
  return entry.value[0]?.value;
}

// Reads properties of many objects with ReadPropertyMultiple, a chunk at a time; checks that
// every answer names the objects asked for, in order.
async function readMany(client, address, ids, properties, chunk = 40) {
  const answers = [];
  for (let i = 0; i < ids.length; i += chunk) {
    const slice = ids.slice(i, i + chunk);
    const result = await client.readPropertyMultiple(address,
      slice.map((objectId) => ({ objectId, properties: properties.map((id) => ({ id })) })));
    assert.equal(result.values.length, slice.length);
    result.values.forEach((answer, k) => {
      assert.deepEqual({ type: answer.objectId.type, instance: answer.objectId.instance },
        slice[k], 'the answer is about the object asked for');
      for (const v of answer.values)
        assert.notEqual(v.value[0]?.type, ERROR_TYPE,
          `${answer.objectId.type}:${answer.objectId.instance} property ${v.id}: ${JSON.stringify(v.value[0]?.value)}`);
      answers.push(new Map(answer.values.map((v) => [v.id, v])));
    });
  }
  return answers;
}

// node-bacnet answers through callbacks; the checks here await promises. It acknowledges
// segments by broadcast (Original-Broadcast-NPDU with the server bit set), to its broadcast
// address: here the server's own, since on loopback a broadcast reaches no other socket.
//
// Its version 0.2.4 reassembles a segmented answer but passes the whole APDU on still marked
// as a segment (the more-follows bit of the first segment, the header of the last), so that it
// starts reassembling again and the answer never reaches the caller. That one defect of the
// client is mended here, where it hands the reassembled APDU (offset 0) back to itself;
// requests, acks and decoding stay the client's own.
function nodeBacnetClient(serverPort) {
  const client = new NodeBacnet({ port: NODE_BACNET_PORT, interface: '127.0.0.1',
    broadcastAddress: `127.0.0.1:${serverPort}`, reuseAddr: false, apduTimeout: 4000 });
  const handlePdu = client._handlePdu.bind(client);
  client._handlePdu = (buffer, offset, length, header) => {
    if (offset === 0) {
      buffer[0] &= ~0x0c; // neither segmented nor more-follows
      header.apduType = buffer[0];
    }
    handlePdu(buffer, offset, length, header);
  };
  const promised = (method) => (...args) => new Promise((resolve, reject) => {
    client[method](...args, (error, value) => (error ? reject(error) : resolve(value)));
  });
  return { readProperty: promised('readProperty'),
    readPropertyMultiple: promised('readPropertyMultiple'), close: () => client.close() };
}

// The device's object list, segmented when long, is the EDE file's.
async function checkObjectList(client, address, ede) {
  const deviceId = { type: DEVICE, instance: ede.device.instance };
  const answer = await client.readProperty(address, deviceId, P.objectList);
  assert.deepEqual({ type: answer.objectId.type, instance: answer.objectId.instance }, deviceId);
  const list = answer.values.map((v) => ({ type: v.value.type, instance: v.value.instance }));
  assert.deepEqual(list[0], deviceId);
  const key = (o) => `${o.type}:${o.instance}`;
  assert.deepEqual(list.slice(1).map(key).sort(), ede.objects.map(key).sort());
  const name = await client.readProperty(address, deviceId, P.name);
  assert.equal(name.values[0].value, ede.device.name);
}

// Every object's name, type, instance and units are as the EDE file says.
async function checkEveryObject(client, address, ede) {
  const ids = ede.objects.map((o) => ({ type: o.type, instance: o.instance }));
  const answers = await readMany(client, address, ids, [P.identifier, P.name, P.type,
    P.description, P.statusFlags, P.eventState, P.outOfService, P.reliability,
    P.presentValue]);
  const withUnits = ede.objects.filter((o) => TYPES_WITH_UNITS.has(o.type));
  const units = await readMany(client, address,
    withUnits.map((o) => ({ type: o.type, instance: o.instance })), [P.units]);
  ede.objects.forEach((object, i) => {
    const a = answers[i];
    const where = `${object.type}:${object.instance}`;
    assert.deepEqual({ type: value(a.get(P.identifier)).type,
      instance: value(a.get(P.identifier)).instance },
    { type: object.type, instance: object.instance }, where);
    assert.equal(value(a.get(P.name)), object.name, where);
    assert.equal(value(a.get(P.type)), object.type, where);
    assert.equal(value(a.get(P.description)), object.description, where);
    assert.equal(value(a.get(P.eventState)), 0, where);
    assert.equal(value(a.get(P.outOfService)), false, where);
    assert.equal(typeof value(a.get(P.reliability)), 'number', where);
    assert.equal(value(a.get(P.statusFlags)).bitsUsed, 4, where);
    assert.notEqual(a.get(P.presentValue)?.value[0], undefined, where);
  });
  withUnits.forEach((object, i) => {
    assert.equal(value(units[i].get(P.units)), object.units, `${object.type}:${object.instance}`);
  });
}

async function readPresentValue(client, address, objectId) {
  const answer = await client.readProperty(address, objectId, P.presentValue);
  assert.deepEqual({ type: answer.objectId.type, instance: answer.objectId.instance }, objectId);
  return answer.values[0].value;
}

function tshark(pcap, port) {
  const args = ['-r', pcap, '-n', '-d', `udp.port==${port},bvlc`];
  const all = execFileSync('tshark', [...args, '-Y', 'bacapp'], { encoding: 'utf8' });
  const malformed = execFileSync('tshark', [...args, '-Y', '_ws.malformed || _ws.expert.severity >= "error"'],
    { encoding: 'utf8' });
  return { decoded: all.split('\n').filter(Boolean).length, malformed: malformed.trim() };
}

// Objects of the decoded image that a variable row of the built-in plant's devices feeds.
const PLANT = new Set(['261a0012ab', '2605004c1d', '11c8a0b311']);

async function checkProject(t, name, project) {
  const work = mkdtempSync(join(tmpdir(), 'quillon-interop-'));
  const pcap = join(work, 'exchange.pcap');
  const { bin, ede, image } = prepare(project, work);
  const server = await startServer(bin, pcap);
  const client = new Client({ port: CLIENT_PORT, interface: '127.0.0.1', reuseAddr: false,
    apduTimeout: 4000 });
  const address = { address: `127.0.0.1:${server.port}` };
  try {
    await t.test('listening line names the device and its objects', () => {
      assert.equal(server.device, ede.device.instance);
      assert.equal(server.count, ede.objects.length);
    });

    await t.test('Who-Is is answered by I-Am', async () => {
      const heard = new Promise((resolve) => client.on('iAm', (content) => resolve(content)));
      client.whoIs(address);
      const content = await Promise.race([heard, sleep(5000).then(() => null)]);
      assert.ok(content, 'I-Am heard');
      assert.equal(content.payload.deviceId, ede.device.instance);
      assert.match(content.header.sender.address, new RegExp(`:${server.port}$`));
    });

    const deviceId = { type: DEVICE, instance: ede.device.instance };

    await t.test('object list, segmented when long, is the EDE file\'s', async () => {
      await checkObjectList(client, address, ede);
    });

    await t.test('every object: name, type, instance, units as the EDE file says', async () => {
      await checkEveryObject(client, address, ede);
    });

    // Objects that only read bytes the plant feeds, from the decoded image.
    const fedRows = image.hart.filter((r) => r.type !== 2 &&
      PLANT.has(r.device_address.toLowerCase().replace(/^0x/, '').padStart(10, '0')));
    const silentRows = image.hart.filter((r) => !fedRows.includes(r));
    const inside = (o, rows) => rows.some((r) => o.position >= r.position && o.position + o.length <= r.position + 4);
    const overlaps = (o, rows) => rows.some((r) => o.position < r.position + 4 && r.position < o.position + o.length);
    const analog = image.bacnet.filter((o) => [0, 2].includes(o.type) && o.length === 4 && !o.swap && !o.swap_word);
    const fed = analog.filter((o) => inside(o, fedRows) && !overlaps(o, silentRows));
    const silent = image.bacnet.filter((o) => o.type === 0 && overlaps(o, silentRows) && !overlaps(o, fedRows));

    await t.test('plant-fed objects change, in range and without fault', { skip: fed.length === 0 && 'no object reads a plant-fed row' }, async () => {
      const targets = fed.map((o) => ({ type: o.type, instance: o.instance }));
      const first = await readMany(client, address, targets, [P.presentValue, P.statusFlags, P.reliability]);
      await sleep(3 * PLANT_PERIOD_MS);
      const second = await readMany(client, address, targets, [P.presentValue]);
      targets.forEach((id, i) => {
        const before = value(first[i].get(P.presentValue));
        const after = value(second[i].get(P.presentValue));
        assert.notEqual(before, after, `${id.type}:${id.instance} changes`);
        assert.ok(Number.isFinite(before) && before >= 0 && before <= 1600, `${before} in range`);
        assert.equal(value(first[i].get(P.reliability)), 0);
        assert.deepEqual(value(first[i].get(P.statusFlags)).value, [0]);
      });
    });

    await t.test('objects of rows the plant does not answer report a communication failure', { skip: silent.length === 0 && 'every row is answered' }, async () => {
      const targets = silent.slice(0, 50).map((o) => ({ type: o.type, instance: o.instance }));
      const answers = await readMany(client, address, targets, [P.statusFlags, P.reliability]);
      answers.forEach((a) => {
        assert.equal(value(a.get(P.reliability)), COMMUNICATION_FAILURE);
        assert.equal(value(a.get(P.statusFlags)).value[0] & 2, 2, 'fault flag');
      });
    });

    // A write-table analog output and a read object on the same four bytes, if the project has
    // them; else the write is read back from the written object itself.
    const outputs = image.bacnet.filter((o) => o.type === 1 && o.length === 4 && !o.swap && !o.swap_word && !overlaps(o, fedRows));
    const pair = outputs.map((o) => [o, analog.find((r) => r.table === 'read' && r.position === o.position)]).find(([, r]) => r)
      ?? (outputs.length ? [outputs[0], outputs[0]] : undefined);

    await t.test('a write reaches the data area and COV subscribers', { skip: !pair && 'no analog output' }, async () => {
      const [out, reader] = pair;
      const outId = { type: 1, instance: out.instance };
      const readId = { type: reader.type, instance: reader.instance };
      const notified = [];
      client.on('covNotifyUnconfirmed', (content) => notified.push(content.payload));
      await client.subscribeCov(address, readId, 27, false, false, 120);
      await sleep(300);
      const written = 42.25;
      await client.writeProperty(address, outId, P.presentValue, [{ type: 4, value: written }], { priority: 8 });
      assert.equal(await readPresentValue(client, address, outId), written);
      assert.equal(await readPresentValue(client, address, readId), written);
      const priority = await client.readProperty(address, outId, 87);
      assert.equal(priority.values[7].value, written);
      for (let i = 0; i < 50 && !notified.some((n) => n.values.some((v) => v.property.id === P.presentValue && v.value[0].value === written)); ++i)
        await sleep(100);
      const last = notified.at(-1);
      assert.ok(last, 'COV notification received');
      assert.equal(last.subscriberProcessId, 27);
      assert.deepEqual({ type: last.initiatingDeviceId.type, instance: last.initiatingDeviceId.instance }, deviceId);
      assert.deepEqual({ type: last.monitoredObjectId.type, instance: last.monitoredObjectId.instance }, readId);
      assert.ok(notified.some((n) => n.values.some((v) => v.property.id === P.presentValue && v.value[0].value === written)), 'the written value is notified');
      await client.subscribeCov(address, readId, 27, true, false, 0);
    });

    await t.test('COV notifications follow the plant', { skip: fed.length === 0 && 'no plant-fed object' }, async () => {
      const id = { type: fed[0].type, instance: fed[0].instance };
      const values = [];
      const listener = (content) => {
        const p = content.payload;
        if (p.subscriberProcessId !== 31) return;
        assert.deepEqual({ type: p.monitoredObjectId.type, instance: p.monitoredObjectId.instance }, id);
        values.push(p.values.find((v) => v.property.id === P.presentValue).value[0].value);
      };
      client.on('covNotifyUnconfirmed', listener);
      await client.subscribeCov(address, id, 31, false, false, 60);
      for (let i = 0; i < 40 && new Set(values).size < 3; ++i) await sleep(100);
      await client.subscribeCov(address, id, 31, true, false, 0);
      client.removeListener('covNotifyUnconfirmed', listener);
      assert.ok(new Set(values).size >= 3, `changing values notified: ${values}`);
    });
  } finally {
    client.close();
    await stopSim(server.child);
  }

  await t.test('tshark decodes the capture and finds nothing malformed', () => {
    const { decoded, malformed } = tshark(pcap, server.port);
    assert.ok(decoded > 10, `${decoded} BACnet packets decoded`);
    assert.equal(malformed, '', 'malformed or erroneous packets');
  });
  rmSync(work, { recursive: true, force: true });
}

test('Demo Plant', async (t) => {
  await checkProject(t, 'Demo Plant', env('QUILLON_DEMO_PLANT'));
});

// The second client reads the project whole: the object list and every object.
async function readWithNodeBacnet(t, project) {
  const work = mkdtempSync(join(tmpdir(), 'quillon-node-bacnet-'));
  const { bin, ede } = prepare(project, work);
  const server = await startServer(bin, join(work, 'exchange.pcap'));
  const client = nodeBacnetClient(server.port);
  const address = { address: `127.0.0.1:${server.port}` };
  try {
    await t.test('node-bacnet: object list, its segments acknowledged by broadcast', async () => {
      await checkObjectList(client, address, ede);
    });
    await t.test('node-bacnet: every object as the EDE file says', async () => {
      await checkEveryObject(client, address, ede);
    });
  } finally {
    client.close();
    await stopSim(server.child);
    rmSync(work, { recursive: true, force: true });
  }
}

test('largest project', async (t) => {
  const folder = mkdtempSync(join(tmpdir(), 'quillon-largest-'));
  execFileSync(env('QUILLON_WRITE_LARGEST'), [folder]);
  try {
    await checkProject(t, 'largest project', folder);
    await readWithNodeBacnet(t, folder);
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
});

// Not on 127.0.0.1:47808, where the client would drop what the device sends, but on the
// default port of another loopback address.
test('MS/TP image: its MS/TP device over BACnet/IP, on the default port', async () => {
  const work = mkdtempSync(join(tmpdir(), 'quillon-mstp-'));
  const folder = join(work, 'project');
  cpSync(env('QUILLON_DEMO_PLANT'), folder, { recursive: true });
  const parGen = join(folder, 'ParGen.xml');
  writeFileSync(parGen, readFileSync(parGen, 'utf8')
    .replace('<BACnet_Type>0</BACnet_Type>', '<BACnet_Type>1</BACnet_Type>'));
  execFileSync(cli, ['compile', folder]);
  const { child, line } = await startSim(['--image', join(folder, 'bin'),
    '--bacnet-address', '127.0.0.2']);
  const client = new Client({ port: CLIENT_PORT, interface: '127.0.0.1', reuseAddr: false });
  try {
    assert.equal(line, 'BACnet/IP on 127.0.0.2:47808 device 1, 30 objects ' +
      '(MS/TP image: its MS/TP device served over BACnet/IP)');
    const deviceId = { type: DEVICE, instance: 1 };
    const name = await client.readProperty({ address: '127.0.0.2:47808' }, deviceId, P.name);
    assert.deepEqual({ type: name.objectId.type, instance: name.objectId.instance }, deviceId);
    assert.equal(name.values[0].value, 'devicename1');
  } finally {
    client.close();
    await stopSim(child);
    rmSync(work, { recursive: true, force: true });
  }
});
