// Lists a BACnet/IP device's objects with their name, units and present value, as a BACnet
// explorer would show them:  node tests/interop/read_objects.mjs IP:PORT [CLIENT_PORT]
// (run "npm ci" in tests/interop first). The client listens on CLIENT_PORT (default 47809).

import bacnet from '@bacnet-js/client';

const Client = bacnet.default ?? bacnet;
const [target, clientPort = '47809'] = process.argv.slice(2);
if (!target || !/^[\d.]+:\d+$/.test(target)) {
  console.error('Usage: node read_objects.mjs IP:PORT [CLIENT_PORT]');
  process.exit(2);
}

const address = { address: target };
const client = new Client({ port: Number(clientPort), reuseAddr: false, apduTimeout: 4000 });
const P = { objectList: 76, name: 77, units: 117, presentValue: 85 };
const first = (entry) => entry?.value?.[0];
const show = (v) => (v === undefined || v.type === 105 ? '' : JSON.stringify(v.value));

try {
  const iAm = new Promise((resolve) => client.on('iAm', (c) => resolve(c.payload.deviceId)));
  client.whoIs(address);
  const device = await Promise.race([iAm, new Promise((r) => setTimeout(r, 3000))]);
  if (device === undefined) throw new Error(`no I-Am from ${target}`);
  const deviceId = { type: 8, instance: device };
  const list = await client.readProperty(address, deviceId, P.objectList);
  const ids = list.values.map((v) => v.value);
  const name = await client.readProperty(address, deviceId, P.name);
  console.log(`device ${device} "${name.values[0].value}", ${ids.length - 1} objects`);
  for (let i = 1; i < ids.length; i += 40) {
    const slice = ids.slice(i, i + 40);
    const answer = await client.readPropertyMultiple(address, slice.map((objectId) => ({
      objectId, properties: [{ id: P.name }, { id: P.units }, { id: P.presentValue }] })));
    for (const object of answer.values) {
      const get = (id) => first(object.values.find((v) => v.id === id));
      console.log(`${object.objectId.type}:${object.objectId.instance}\t${show(get(P.name))}` +
        `\tunits ${show(get(P.units)) || '-'}\tvalue ${show(get(P.presentValue))}`);
    }
  }
} catch (error) {
  console.error(`read_objects: ${error.message}`);
  process.exitCode = 1;
} finally {
  client.close();
}
