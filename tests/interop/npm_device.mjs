// A small BACnet/IP device on @bacnet-js/client, written from the library's own encoders and
// not from the protocol core: it serves a decoded image's device and objects (object list,
// names, units, present values, status flags) through ReadProperty, ReadPropertyMultiple and
// WriteProperty, and answers Who-Is with a unicast I-Am. It says it sends no segments, so a
// client must read its object list an index at a time and keep every answer within one APDU.

import bacnet from '@bacnet-js/client';

const Client = bacnet.default ?? bacnet;
const T = { NULL: 0, UNSIGNED: 2, REAL: 4, CHARACTER_STRING: 7, BIT_STRING: 8, ENUMERATED: 9,
  OBJECTIDENTIFIER: 12 };
const P = { identifier: 75, objectList: 76, name: 77, type: 79, presentValue: 85,
  statusFlags: 111, units: 117, vendorId: 120, maxApdu: 62, segmentation: 107 };
const DEVICE = 8;
const WILDCARD = 4194303;
const NO_SEGMENTATION = 3;
const VENDOR_ID = 260;
const TYPES_WITH_UNITS = new Set([0, 1, 2, 23, 45, 46, 48]);
const BINARY = new Set([3, 4, 5]);
const MULTI_STATE = new Set([13, 14, 19]);
const ERROR = { OBJECT: 1, PROPERTY: 2, UNKNOWN_OBJECT: 31, UNKNOWN_PROPERTY: 32,
  INVALID_ARRAY_INDEX: 42 };

const error = (errorClass, errorCode) => ({ error: { errorClass, errorCode } });

function initialValue(type) {
  if (BINARY.has(type)) return { type: T.ENUMERATED, value: 0 };
  if (MULTI_STATE.has(type)) return { type: T.UNSIGNED, value: 1 };
  return { type: T.REAL, value: 0 };
}

// The value of one property, as application data, or { error }.
function property(device, id, propertyId, index) {
  const isDevice = id.type === DEVICE && (id.instance === device.instance || id.instance === WILDCARD);
  const object = isDevice ? null
    : device.objects.find((o) => o.type === id.type && o.instance === id.instance);
  if (!isDevice && !object) return error(ERROR.OBJECT, ERROR.UNKNOWN_OBJECT);
  const self = isDevice ? { type: DEVICE, instance: device.instance } : object;
  const list = [self, ...device.objects].map((o) => ({ type: T.OBJECTIDENTIFIER,
    value: { type: o.type, instance: o.instance } }));
  const table = {
    [P.identifier]: () => [{ type: T.OBJECTIDENTIFIER, value: { type: self.type, instance: self.instance } }],
    [P.name]: () => [{ type: T.CHARACTER_STRING, value: isDevice ? device.name : object.name }],
    [P.type]: () => [{ type: T.ENUMERATED, value: self.type }],
  };
  if (isDevice) {
    Object.assign(table, {
      [P.objectList]: () => list,
      [P.vendorId]: () => [{ type: T.UNSIGNED, value: VENDOR_ID }],
      [P.maxApdu]: () => [{ type: T.UNSIGNED, value: 1476 }],
      [P.segmentation]: () => [{ type: T.ENUMERATED, value: NO_SEGMENTATION }],
    });
  } else {
    Object.assign(table, {
      [P.presentValue]: () => [object.value],
      [P.statusFlags]: () => [{ type: T.BIT_STRING, value: { bitsUsed: 4, value: [0] } }],
    });
    if (TYPES_WITH_UNITS.has(object.type))
      table[P.units] = () => [{ type: T.ENUMERATED, value: object.units }];
  }
  const read = table[propertyId];
  if (!read) return error(ERROR.PROPERTY, ERROR.UNKNOWN_PROPERTY);
  const values = read();
  if (index === undefined || index === 0xffffffff) return { values };
  if (propertyId !== P.objectList) return error(ERROR.PROPERTY, 50); // not an array
  if (index === 0) return { values: [{ type: T.UNSIGNED, value: values.length }] };
  if (index > values.length) return error(ERROR.PROPERTY, ERROR.INVALID_ARRAY_INDEX);
  return { values: [values[index - 1]] };
}

// Starts a device on @p address:47808 serving @p image (what `quillon-cli decode --json`
// prints) as device @p instance; resolves with { close, writes }.
export async function startNpmDevice(address, image, instance) {
  const device = {
    instance: instance ?? image.settings.bacnet_device_id,
    name: image.settings.device_name,
    objects: image.bacnet.map((o) => ({ type: o.type, instance: o.instance, name: o.name,
      units: o.unit, value: initialValue(o.type) })),
  };
  const writes = [];
  const client = new Client({ port: 47808, interface: address, reuseAddr: false });
  await new Promise((resolve) => client.on('listening', resolve));
  client.on('whoIs', (content) => {
    const { lowLimit, highLimit } = content.payload ?? {};
    if (lowLimit !== undefined && (device.instance < lowLimit || device.instance > highLimit)) return;
    client.iAmResponse(content.header.sender, device.instance, NO_SEGMENTATION, VENDOR_ID);
  });
  client.on('readProperty', (content) => {
    const { objectId, property: p } = content.payload;
    const answer = property(device, objectId, p.id, p.index);
    if (answer.error) {
      client.errorResponse(content.header.sender, content.service, content.invokeId,
        answer.error.errorClass, answer.error.errorCode);
      return;
    }
    const self = objectId.type === DEVICE && objectId.instance === WILDCARD
      ? { type: DEVICE, instance: device.instance } : objectId;
    client.readPropertyResponse(content.header.sender, content.invokeId, self, p, answer.values);
  });
  client.on('readPropertyMultiple', (content) => {
    const values = content.payload.properties.map(({ objectId, properties }) => ({
      objectId: objectId.type === DEVICE && objectId.instance === WILDCARD
        ? { type: DEVICE, instance: device.instance } : objectId,
      values: properties.map((p) => {
        const answer = property(device, objectId, p.id, p.index);
        return { property: p, value: answer.error
          ? [{ value: { type: 'BacnetError', ...answer.error } }] : answer.values };
      }),
    }));
    client.readPropertyMultipleResponse(content.header.sender, content.invokeId, values);
  });
  client.on('writeProperty', (content) => {
    const { objectId, value } = content.payload;
    const object = device.objects.find((o) => o.type === objectId.type && o.instance === objectId.instance);
    writes.push({ objectId, value: value.value, priority: value.priority });
    if (!object || value.property.id !== P.presentValue) {
      client.errorResponse(content.header.sender, content.service, content.invokeId, ERROR.PROPERTY, 40);
      return;
    }
    if (value.value[0].type !== T.NULL) object.value = value.value[0];
    client.simpleAckResponse(content.header.sender, content.service, content.invokeId);
  });
  return { close: () => client.close(), writes, device };
}
