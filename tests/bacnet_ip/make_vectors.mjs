// Regenerates vectors.txt, the byte-exact request and answer vectors of the BACnet/IP tests,
// with an independent encoder: the npm BACnet client pinned in tests/interop.
//   (cd tests/interop && npm ci) && node tests/bacnet_ip/make_vectors.mjs
// Each line: name;request;answers. The request is one datagram to the test device (hex; several
// in order joined by "+"); the
// answers are what the device sends back, in order, each as WHERE:hex with WHERE "s" (to the
// sender), "b" (broadcast) or "o" (to the origin of a forwarded message). The device is the
// fixture of bacnet_ip_fixture.h; both must describe the same objects.
import { createRequire } from 'node:module';
import { writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const require = createRequire(join(here, '../interop/package.json'));
const lib = '@bacnet-js/client/dist/lib/';
const asn1 = require(lib + 'asn1.js');
const apdu = require(lib + 'apdu.js');
const npdu = require(lib + 'npdu.js');
const bvlc = require(lib + 'bvlc.js');
const services = require(lib + 'services/index.js');
const { GenericBitString } = require(lib + 'bitstring.js');
const E = require(lib + 'enum.js');

const T = E.ApplicationTag;
const P = E.PropertyIdentifier;
const O = E.ObjectType;

// ---- framing with the client's own encoders
const buf = () => ({ buffer: Buffer.alloc(65536), offset: 0 });
const bytes = (b) => b.buffer.subarray(0, b.offset);
const hex = (x) => Buffer.from(x).toString('hex');

function frame(apduBytes, { func = E.BvlcResultPurpose.ORIGINAL_UNICAST_NPDU, control = 0,
                            dest, source, hop, origin } = {}) {
    const n = buf();
    npdu.encode(n, control, dest, source, hop);
    const body = Buffer.concat([bytes(n), apduBytes]);
    const header = Buffer.alloc(origin ? 10 : 4);
    const length = header.length + body.length;
    bvlc.encode(header, func, length, origin);
    return Buffer.concat([header, body]);
}
const unicast = (a, opts = {}) => frame(a, opts);
const broadcast = (a) => frame(a, { func: E.BvlcResultPurpose.ORIGINAL_BROADCAST_NPDU });

function confirmed(service, invokeId, encodeBody, { maxApdu = E.MaxApduLengthAccepted.OCTETS_1476,
                   maxSegs = E.MaxSegmentsAccepted.SEGMENTS_65, segmentedOk = true } = {}) {
    const b = buf();
    const type = E.PduType.CONFIRMED_REQUEST | (segmentedOk ? E.PduConReqBit.SEGMENTED_RESPONSE_ACCEPTED : 0);
    apdu.encodeConfirmedServiceRequest(b, type, service, maxSegs, maxApdu, invokeId);
    encodeBody(b);
    return bytes(b);
}
function unconfirmed(service, encodeBody) {
    const b = buf();
    apdu.encodeUnconfirmedServiceRequest(b, E.PduType.UNCONFIRMED_REQUEST, service);
    encodeBody(b);
    return bytes(b);
}
function complexAck(service, invokeId, encodeBody) {
    const b = buf();
    apdu.encodeComplexAck(b, E.PduType.COMPLEX_ACK, service, invokeId);
    encodeBody(b);
    return bytes(b);
}
function simpleAck(service, invokeId) {
    const b = buf();
    apdu.encodeSimpleAck(b, E.PduType.SIMPLE_ACK, service, invokeId);
    return bytes(b);
}
function error(service, invokeId, errorClass, errorCode) {
    const b = buf();
    apdu.encodeError(b, E.PduType.ERROR, service, invokeId);
    services.ErrorService.encode(b, errorClass, errorCode);
    return bytes(b);
}
const reject = (invokeId, reason) => Buffer.from([E.PduType.REJECT, invokeId, reason]);
const abort = (invokeId, reason) => Buffer.from([E.PduType.ABORT | 1, invokeId, reason]);

// ---- the fixture device (mirrors bacnet_ip_fixture.h)
const DEVICE = 1234;
const VENDOR = 999;
const S = E.ConfirmedServiceChoice;
const U = E.UnconfirmedServiceChoice;
const id = (type, instance) => ({ type, instance });
const AI0 = id(O.ANALOG_INPUT, 0);
const AO0 = id(O.ANALOG_OUTPUT, 0);
const BV0 = id(O.BINARY_VALUE, 0);
const MSV0 = id(O.MULTI_STATE_VALUE, 0);
const CSV0 = id(O.CHARACTERSTRING_VALUE, 0);
const IV0 = id(O.INTEGER_VALUE, 0);
const PIV0 = id(O.POSITIVE_INTEGER_VALUE, 0);
const LAV0 = id(O.LARGE_ANALOG_VALUE, 0);
const DTV0 = id(O.DATETIME_VALUE, 0);
const OSV0 = id(O.OCTETSTRING_VALUE, 0);
const BI0 = id(O.BINARY_INPUT, 0);
const ACC0 = id(O.ACCUMULATOR, 0);
const LSP0 = id(O.LIFE_SAFETY_POINT, 0);
const DOOR0 = id(O.ACCESS_DOOR, 0);
const objects = [AI0, AO0, BV0, MSV0, CSV0, IV0, PIV0, LAV0, DTV0, OSV0, BI0, ACC0, LSP0, DOOR0];
const DEV = id(O.DEVICE, DEVICE);

const v = (type, value) => [{ type, value }];
const real = (x) => v(T.REAL, x);
const enm = (x) => v(T.ENUMERATED, x);
const uns = (x) => v(T.UNSIGNED_INTEGER, x);
const str = (x) => v(T.CHARACTER_STRING, x);
const flags = (...bits) => v(T.BIT_STRING, new GenericBitString(4, bits));
const oid = (o) => v(T.OBJECTIDENTIFIER, o);

const rp = (invokeId, object, property, index) =>
    confirmed(S.READ_PROPERTY, invokeId, (b) => services.ReadProperty.encode(b, object.type, object.instance, property, index ?? E.ASN1_ARRAY_ALL));
const rpAck = (invokeId, object, property, values, index) =>
    complexAck(S.READ_PROPERTY, invokeId, (b) => services.ReadProperty.encodeAcknowledge(b, object, property, index ?? E.ASN1_ARRAY_ALL, values));
const rpm = (invokeId, specs, opts) =>
    confirmed(S.READ_PROPERTY_MULTIPLE, invokeId, (b) => services.ReadPropertyMultiple.encode(b, specs.map(([objectId, props]) => ({
        objectId, properties: props.map((p) => (typeof p === 'number' ? { id: p, index: E.ASN1_ARRAY_ALL } : p)),
    }))), opts);
const rpmAck = (invokeId, results) =>
    complexAck(S.READ_PROPERTY_MULTIPLE, invokeId, (b) => services.ReadPropertyMultiple.encodeAcknowledge(b, results.map(([objectId, values]) => ({
        objectId,
        values: values.map(([pid, value]) => ({ property: { id: pid, index: E.ASN1_ARRAY_ALL }, value })),
    }))));
const bacErr = (errorClass, errorCode) => [{ value: { type: 'BacnetError', errorClass, errorCode } }];
const wp = (invokeId, object, property, values, priority = 0, index) =>
    confirmed(S.WRITE_PROPERTY, invokeId, (b) => {
        // The client's WriteProperty encoder wants typed values; encode its parts directly.
        asn1.encodeContextObjectId(b, 0, object.type, object.instance);
        asn1.encodeContextEnumerated(b, 1, property);
        if (index !== undefined) asn1.encodeContextUnsigned(b, 2, index);
        asn1.encodeOpeningTag(b, 3);
        values.forEach((x) => asn1.bacappEncodeApplicationData(b, x));
        asn1.encodeClosingTag(b, 3);
        if (priority) asn1.encodeContextUnsigned(b, 4, priority);
    });
const EC = E.ErrorClass;
const ER = E.ErrorCode;

const vectors = [];
const add = (name, request, answers) =>
    vectors.push(`${name};${hex(request)};${answers.map(([where, a]) => `${where}:${hex(a)}`).join(' ')}`);
const iAm = unconfirmed(U.I_AM, (b) => services.IAm.encode(b, DEVICE, 1476, E.Segmentation.SEGMENTED_TRANSMIT, VENDOR));

// Who-Is and Who-Has
add('who_is_broadcast', broadcast(unconfirmed(U.WHO_IS, () => {})), [['b', broadcast(iAm)]]);
add('who_is_in_range', unicast(unconfirmed(U.WHO_IS, (b) => services.WhoIs.encode(b, 1000, 2000))), [['s', unicast(iAm)]]);
add('who_is_exact', unicast(unconfirmed(U.WHO_IS, (b) => services.WhoIs.encode(b, 1234, 1234))), [['s', unicast(iAm)]]);
add('who_is_out_of_range', unicast(unconfirmed(U.WHO_IS, (b) => services.WhoIs.encode(b, 1, 10))), []);
const iHave = (o, name) => unconfirmed(U.I_HAVE, (b) => services.IHave.encode(b, DEV, o, name));
add('who_has_name', broadcast(unconfirmed(U.WHO_HAS, (b) => services.WhoHas.encode(b, -1, -1, undefined, 'Valve'))), [['b', broadcast(iHave(AO0, 'Valve'))]]);
add('who_has_id_in_range', unicast(unconfirmed(U.WHO_HAS, (b) => services.WhoHas.encode(b, 0, 4194303, AI0))), [['s', unicast(iHave(AI0, 'Temperature'))]]);
add('who_has_unknown_name', broadcast(unconfirmed(U.WHO_HAS, (b) => services.WhoHas.encode(b, -1, -1, undefined, 'Nothing'))), []);
add('who_has_out_of_range', broadcast(unconfirmed(U.WHO_HAS, (b) => services.WhoHas.encode(b, 5, 6, AI0))), []);

// ReadProperty: the device
add('rp_device_name', unicast(rp(1, DEV, P.OBJECT_NAME)), [['s', unicast(rpAck(1, DEV, P.OBJECT_NAME, str('Quillon Test Device')))]]);
add('rp_device_wildcard', unicast(rp(2, id(O.DEVICE, 4194303), P.OBJECT_IDENTIFIER)), [['s', unicast(rpAck(2, DEV, P.OBJECT_IDENTIFIER, oid(DEV)))]]);
add('rp_device_vendor_id', unicast(rp(3, DEV, P.VENDOR_IDENTIFIER)), [['s', unicast(rpAck(3, DEV, P.VENDOR_IDENTIFIER, uns(VENDOR)))]]);
add('rp_device_max_apdu', unicast(rp(4, DEV, P.MAX_APDU_LENGTH_ACCEPTED)), [['s', unicast(rpAck(4, DEV, P.MAX_APDU_LENGTH_ACCEPTED, uns(1476)))]]);
add('rp_device_max_segments', unicast(rp(10, DEV, P.MAX_SEGMENTS_ACCEPTED)), [['s', unicast(rpAck(10, DEV, P.MAX_SEGMENTS_ACCEPTED, uns(1)))]]);
add('rp_device_segmentation', unicast(rp(5, DEV, P.SEGMENTATION_SUPPORTED)), [['s', unicast(rpAck(5, DEV, P.SEGMENTATION_SUPPORTED, enm(1)))]]);
add('rp_device_database_revision', unicast(rp(6, DEV, P.DATABASE_REVISION)), [['s', unicast(rpAck(6, DEV, P.DATABASE_REVISION, uns(7)))]]);
add('rp_device_address_binding', unicast(rp(7, DEV, P.DEVICE_ADDRESS_BINDING)), [['s', unicast(rpAck(7, DEV, P.DEVICE_ADDRESS_BINDING, []))]]);
const S_ = E.ServicesSupported;
add('rp_device_services', unicast(rp(8, DEV, P.PROTOCOL_SERVICES_SUPPORTED)), [['s', unicast(rpAck(8, DEV, P.PROTOCOL_SERVICES_SUPPORTED,
    v(T.BIT_STRING, new GenericBitString(41, [S_.SUBSCRIBE_COV, S_.READ_PROPERTY, S_.READ_PROPERTY_MULTIPLE, S_.WRITE_PROPERTY, S_.WHO_HAS, S_.WHO_IS]))))]]);
add('rp_device_object_types', unicast(rp(9, DEV, P.PROTOCOL_OBJECT_TYPES_SUPPORTED)), [['s', unicast(rpAck(9, DEV, P.PROTOCOL_OBJECT_TYPES_SUPPORTED,
    v(T.BIT_STRING, new GenericBitString(55, [0, 1, 2, 3, 4, 5, 8, 13, 14, 19, 21, 22, 23, 30, 40, 44, 45, 46, 47, 48]))))]]);
add('rp_object_list_count', unicast(rp(10, DEV, P.OBJECT_LIST, 0)), [['s', unicast(rpAck(10, DEV, P.OBJECT_LIST, uns(objects.length + 1), 0))]]);
add('rp_object_list_index', unicast(rp(11, DEV, P.OBJECT_LIST, 3)), [['s', unicast(rpAck(11, DEV, P.OBJECT_LIST, oid(AO0), 3))]]);
add('rp_object_list_whole', unicast(rp(12, DEV, P.OBJECT_LIST)), [['s', unicast(rpAck(12, DEV, P.OBJECT_LIST,
    [DEV, ...objects].map((o) => ({ type: T.OBJECTIDENTIFIER, value: o }))))]]);

// ReadProperty: one of each present value datatype, status flags, units, the priority array
add('rp_ai_present_value', unicast(rp(20, AI0, P.PRESENT_VALUE)), [['s', unicast(rpAck(20, AI0, P.PRESENT_VALUE, real(21.5)))]]);
add('rp_ai_units', unicast(rp(21, AI0, P.UNITS)), [['s', unicast(rpAck(21, AI0, P.UNITS, enm(62)))]]);
add('rp_ai_description', unicast(rp(22, AI0, P.DESCRIPTION)), [['s', unicast(rpAck(22, AI0, P.DESCRIPTION, str('Boiler flow')))]]);
add('rp_bv_present_value', unicast(rp(23, BV0, P.PRESENT_VALUE)), [['s', unicast(rpAck(23, BV0, P.PRESENT_VALUE, enm(1)))]]);
add('rp_msv_states', unicast(rp(24, MSV0, P.NUMBER_OF_STATES)), [['s', unicast(rpAck(24, MSV0, P.NUMBER_OF_STATES, uns(3)))]]);
add('rp_csv_present_value', unicast(rp(25, CSV0, P.PRESENT_VALUE)), [['s', unicast(rpAck(25, CSV0, P.PRESENT_VALUE, str('Grüße')))]]);
add('rp_iv_present_value', unicast(rp(26, IV0, P.PRESENT_VALUE)), [['s', unicast(rpAck(26, IV0, P.PRESENT_VALUE, v(T.SIGNED_INTEGER, -300)))]]);
add('rp_piv_present_value', unicast(rp(27, PIV0, P.PRESENT_VALUE)), [['s', unicast(rpAck(27, PIV0, P.PRESENT_VALUE, uns(70000)))]]);
add('rp_lav_present_value', unicast(rp(28, LAV0, P.PRESENT_VALUE)), [['s', unicast(rpAck(28, LAV0, P.PRESENT_VALUE, v(T.DOUBLE, 12345.678)))]]);
add('rp_dtv_present_value', unicast(rp(29, DTV0, P.PRESENT_VALUE)), [['s', unicast(rpAck(29, DTV0, P.PRESENT_VALUE,
    [{ type: T.DATE, value: { year: 126, month: 12, day: 13, wday: 7 } }, { type: T.TIME, value: new Date(2026, 11, 13, 5, 20, 30, 250) }]))]]);
add('rp_osv_present_value', unicast(rp(30, OSV0, P.PRESENT_VALUE)), [['s', unicast(rpAck(30, OSV0, P.PRESENT_VALUE, v(T.OCTET_STRING, [1, 2, 255])))]]);
add('rp_bi_status_flags', unicast(rp(31, BI0, P.STATUS_FLAGS)), [['s', unicast(rpAck(31, BI0, P.STATUS_FLAGS, flags(E.StatusFlags.FAULT, E.StatusFlags.OUT_OF_SERVICE)))]]);
add('rp_bi_out_of_service', unicast(rp(32, BI0, P.OUT_OF_SERVICE)), [['s', unicast(rpAck(32, BI0, P.OUT_OF_SERVICE, v(T.BOOLEAN, true)))]]);
add('rp_bi_reliability', unicast(rp(33, BI0, P.RELIABILITY)), [['s', unicast(rpAck(33, BI0, P.RELIABILITY, enm(7)))]]);
add('rp_acc_present_value', unicast(rp(34, ACC0, P.PRESENT_VALUE)), [['s', unicast(rpAck(34, ACC0, P.PRESENT_VALUE, uns(4000000)))]]);
add('rp_acc_scale', unicast(rp(35, ACC0, P.SCALE)), [['s', unicast(complexAck(S.READ_PROPERTY, 35, (b) => {
    asn1.encodeContextObjectId(b, 0, ACC0.type, ACC0.instance);
    asn1.encodeContextEnumerated(b, 1, P.SCALE);
    asn1.encodeOpeningTag(b, 3);
    asn1.encodeContextSigned(b, 1, 1);
    asn1.encodeClosingTag(b, 3);
}))]]);
add('rp_lsp_accepted_modes', unicast(rp(36, LSP0, P.ACCEPTED_MODES)), [['s', unicast(rpAck(36, LSP0, P.ACCEPTED_MODES, [...enm(0), ...enm(1)]))]]);
add('rp_door_relinquish_default', unicast(rp(37, DOOR0, P.RELINQUISH_DEFAULT)), [['s', unicast(rpAck(37, DOOR0, P.RELINQUISH_DEFAULT, enm(0)))]]);
add('rp_ao_priority_array', unicast(rp(38, AO0, P.PRIORITY_ARRAY)), [['s', unicast(rpAck(38, AO0, P.PRIORITY_ARRAY, Array(16).fill({ type: T.NULL, value: null })))]]);
add('rp_ao_priority_array_size', unicast(rp(39, AO0, P.PRIORITY_ARRAY, 0)), [['s', unicast(rpAck(39, AO0, P.PRIORITY_ARRAY, uns(16), 0))]]);
add('rp_ao_property_list', unicast(rp(40, AO0, P.PROPERTY_LIST)), [['s', unicast(rpAck(40, AO0, P.PROPERTY_LIST,
    [P.PRESENT_VALUE, P.STATUS_FLAGS, P.EVENT_STATE, P.OUT_OF_SERVICE, P.UNITS, P.PRIORITY_ARRAY, P.RELINQUISH_DEFAULT, P.DESCRIPTION, P.RELIABILITY]
        .map((p) => ({ type: T.ENUMERATED, value: p }))))]]);

// ReadProperty: the errors a device gives
add('rp_unknown_object', unicast(rp(50, id(O.ANALOG_INPUT, 9), P.PRESENT_VALUE)), [['s', unicast(error(S.READ_PROPERTY, 50, EC.OBJECT, ER.UNKNOWN_OBJECT))]]);
add('rp_unknown_property', unicast(rp(51, AI0, P.PRIORITY_ARRAY)), [['s', unicast(error(S.READ_PROPERTY, 51, EC.PROPERTY, ER.UNKNOWN_PROPERTY))]]);
add('rp_invalid_array_index', unicast(rp(52, DEV, P.OBJECT_LIST, 99)), [['s', unicast(error(S.READ_PROPERTY, 52, EC.PROPERTY, ER.INVALID_ARRAY_INDEX))]]);
add('rp_not_an_array', unicast(rp(53, AI0, P.OBJECT_NAME, 1)), [['s', unicast(error(S.READ_PROPERTY, 53, EC.PROPERTY, ER.PROPERTY_IS_NOT_AN_ARRAY))]]);
add('rp_all_is_no_property', unicast(rp(54, AI0, P.ALL)), [['s', unicast(error(S.READ_PROPERTY, 54, EC.PROPERTY, ER.UNKNOWN_PROPERTY))]]);

// ReadPropertyMultiple
add('rpm_ai_three', unicast(rpm(60, [[AI0, [P.PRESENT_VALUE, P.OBJECT_NAME, P.UNITS]]])), [['s', unicast(rpmAck(60, [[AI0,
    [[P.PRESENT_VALUE, real(21.5)], [P.OBJECT_NAME, str('Temperature')], [P.UNITS, enm(62)]]]]))]]);
const aiAll = [[P.OBJECT_IDENTIFIER, oid(AI0)], [P.OBJECT_NAME, str('Temperature')], [P.OBJECT_TYPE, enm(O.ANALOG_INPUT)],
    [P.PRESENT_VALUE, real(21.5)], [P.STATUS_FLAGS, flags()], [P.EVENT_STATE, enm(0)], [P.OUT_OF_SERVICE, v(T.BOOLEAN, false)],
    [P.UNITS, enm(62)], [P.PROPERTY_LIST, [P.PRESENT_VALUE, P.STATUS_FLAGS, P.EVENT_STATE, P.OUT_OF_SERVICE, P.UNITS, P.DESCRIPTION, P.RELIABILITY]
        .map((p) => ({ type: T.ENUMERATED, value: p }))]];
const aiOptional = [[P.DESCRIPTION, str('Boiler flow')], [P.RELIABILITY, enm(0)]];
add('rpm_ai_all', unicast(rpm(61, [[AI0, [P.ALL]]])), [['s', unicast(rpmAck(61, [[AI0, [...aiAll, ...aiOptional]]]))]]);
add('rpm_ai_required', unicast(rpm(62, [[AI0, [P.REQUIRED]]])), [['s', unicast(rpmAck(62, [[AI0, aiAll]]))]]);
add('rpm_ai_optional', unicast(rpm(63, [[AI0, [P.OPTIONAL]]])), [['s', unicast(rpmAck(63, [[AI0, aiOptional]]))]]);
add('rpm_property_errors', unicast(rpm(64, [[BV0, [P.PRESENT_VALUE, P.UNITS]], [id(O.BINARY_VALUE, 5), [P.PRESENT_VALUE]]])), [['s', unicast(rpmAck(64, [
    [BV0, [[P.PRESENT_VALUE, enm(1)], [P.UNITS, bacErr(EC.PROPERTY, ER.UNKNOWN_PROPERTY)]]],
    [id(O.BINARY_VALUE, 5), [[P.PRESENT_VALUE, bacErr(EC.OBJECT, ER.UNKNOWN_OBJECT)]]]]))]]);

// WriteProperty
add('wp_ao_priority_8', unicast(wp(70, AO0, P.PRESENT_VALUE, real(55.5), 8)), [['s', unicast(simpleAck(S.WRITE_PROPERTY, 70))]]);
add('wp_ao_priority_6_denied', unicast(wp(69, AO0, P.PRESENT_VALUE, real(1), 6)), [['s', unicast(error(S.WRITE_PROPERTY, 69, EC.PROPERTY, ER.WRITE_ACCESS_DENIED))]]);
add('wp_ao_relinquish', unicast(wp(71, AO0, P.PRESENT_VALUE, v(T.NULL, null), 8)), [['s', unicast(simpleAck(S.WRITE_PROPERTY, 71))]]);
add('wp_bv_value', unicast(wp(72, BV0, P.PRESENT_VALUE, enm(0))), [['s', unicast(simpleAck(S.WRITE_PROPERTY, 72))]]);
add('wp_dtv_value', unicast(wp(73, DTV0, P.PRESENT_VALUE, [{ type: T.DATE, value: { year: 127, month: 1, day: 2, wday: 6 } }, { type: T.TIME, value: new Date(2027, 0, 2, 3, 4, 5, 60) }])), [['s', unicast(simpleAck(S.WRITE_PROPERTY, 73))]]);
add('wp_csv_latin1', unicast(wp(74, CSV0, P.PRESENT_VALUE, [{ type: T.CHARACTER_STRING, value: 'Café', encoding: E.CharacterStringEncoding.ISO_8859_1 }])), [['s', unicast(simpleAck(S.WRITE_PROPERTY, 74))]]);
add('wp_bv_wrong_type', unicast(wp(75, BV0, P.PRESENT_VALUE, real(1))), [['s', unicast(error(S.WRITE_PROPERTY, 75, EC.PROPERTY, ER.INVALID_DATA_TYPE))]]);
add('wp_ai_denied', unicast(wp(76, AI0, P.PRESENT_VALUE, real(1))), [['s', unicast(error(S.WRITE_PROPERTY, 76, EC.PROPERTY, ER.WRITE_ACCESS_DENIED))]]);
add('wp_name_denied', unicast(wp(77, BV0, P.OBJECT_NAME, str('x'))), [['s', unicast(error(S.WRITE_PROPERTY, 77, EC.PROPERTY, ER.WRITE_ACCESS_DENIED))]]);
add('wp_msv_out_of_range', unicast(wp(78, MSV0, P.PRESENT_VALUE, uns(4))), [['s', unicast(error(S.WRITE_PROPERTY, 78, EC.PROPERTY, ER.VALUE_OUT_OF_RANGE))]]);
add('wp_bv_out_of_range', unicast(wp(79, BV0, P.PRESENT_VALUE, enm(2))), [['s', unicast(error(S.WRITE_PROPERTY, 79, EC.PROPERTY, ER.VALUE_OUT_OF_RANGE))]]);
add('wp_unknown_object', unicast(wp(80, id(O.ANALOG_VALUE, 3), P.PRESENT_VALUE, real(1))), [['s', unicast(error(S.WRITE_PROPERTY, 80, EC.OBJECT, ER.UNKNOWN_OBJECT))]]);
add('wp_ucs2_refused', unicast(wp(81, CSV0, P.PRESENT_VALUE, [{ type: T.CHARACTER_STRING, value: 'ab', encoding: E.CharacterStringEncoding.UCS_2 }])), [['s', unicast(error(S.WRITE_PROPERTY, 81, EC.PROPERTY, ER.CHARACTER_SET_NOT_SUPPORTED))]]);
add('wp_index_on_value', unicast(wp(82, AO0, P.PRESENT_VALUE, real(1), 0, 1)), [['s', unicast(error(S.WRITE_PROPERTY, 82, EC.PROPERTY, ER.PROPERTY_IS_NOT_AN_ARRAY))]]);

// SubscribeCOV: the acknowledgement, then the initial notification
const covValues = (pv) => [{ property: { id: P.PRESENT_VALUE }, value: pv }, { property: { id: P.STATUS_FLAGS }, value: flags() }];
add('cov_unconfirmed', unicast(confirmed(S.SUBSCRIBE_COV, 90, (b) => services.SubscribeCov.encode(b, 17, AI0, false, false, 0))), [
    ['s', unicast(simpleAck(S.SUBSCRIBE_COV, 90))],
    ['s', unicast(unconfirmed(U.UNCONFIRMED_COV_NOTIFICATION, (b) => services.CovNotify.encode(b, 17, DEVICE, AI0, 0, covValues(real(21.5)))))]]);
add('cov_confirmed_lifetime', unicast(confirmed(S.SUBSCRIBE_COV, 91, (b) => services.SubscribeCov.encode(b, 18, BV0, false, true, 300))), [
    ['s', unicast(simpleAck(S.SUBSCRIBE_COV, 91))],
    ['s', unicast(confirmed(S.CONFIRMED_COV_NOTIFICATION, 0, (b) => services.CovNotify.encode(b, 18, DEVICE, BV0, 300, covValues(enm(1))),
        { segmentedOk: false, maxSegs: E.MaxSegmentsAccepted.SEGMENTS_0 }),
        { control: E.NpduControlBit.EXPECTING_REPLY })]]);
add('cov_cancel', unicast(confirmed(S.SUBSCRIBE_COV, 92, (b) => services.SubscribeCov.encode(b, 18, BV0, true))), [['s', unicast(simpleAck(S.SUBSCRIBE_COV, 92))]]);
add('cov_device_refused', unicast(confirmed(S.SUBSCRIBE_COV, 93, (b) => services.SubscribeCov.encode(b, 1, DEV, false, false, 0))), [['s', unicast(error(S.SUBSCRIBE_COV, 93, EC.OBJECT, ER.OPTIONAL_FUNCTIONALITY_NOT_SUPPORTED))]]);
add('cov_unknown_object', unicast(confirmed(S.SUBSCRIBE_COV, 94, (b) => services.SubscribeCov.encode(b, 1, id(O.ANALOG_INPUT, 77), false, false, 0))), [['s', unicast(error(S.SUBSCRIBE_COV, 94, EC.OBJECT, ER.UNKNOWN_OBJECT))]]);

// Answers longer than the client takes
const small = { maxApdu: E.MaxApduLengthAccepted.OCTETS_50 };
add('seg_not_accepted', unicast(confirmed(S.READ_PROPERTY, 100, (b) => services.ReadProperty.encode(b, O.DEVICE, DEVICE, P.OBJECT_LIST, E.ASN1_ARRAY_ALL), { ...small, segmentedOk: false })),
    [['s', unicast(abort(100, E.AbortReason.SEGMENTATION_NOT_SUPPORTED))]]);
add('seg_too_many_segments', unicast(rpm(101, [[DEV, [P.ALL]]], { ...small, maxSegs: E.MaxSegmentsAccepted.SEGMENTS_2 })),
    [['s', unicast(abort(101, E.AbortReason.BUFFER_OVERFLOW))]]);
{
    // A whole segmented exchange: the request, the client's Segment-ACK of the first segment
    // with a window of 4, and its ack of the last; the device sends segment 0, then 1 (last).
    const whole = Buffer.from(rpAck(103, DEV, P.OBJECT_LIST, [DEV, ...objects].map((o) => ({ type: T.OBJECTIDENTIFIER, value: o })))).subarray(3);
    const segment = (n, more) => {
        const b = buf();
        apdu.encodeComplexAck(b, E.PduType.COMPLEX_ACK | E.PduConReqBit.SEGMENTED_MESSAGE | (more ? E.PduConReqBit.MORE_FOLLOWS : 0), S.READ_PROPERTY, 103, n, 16);
        return Buffer.concat([bytes(b), whole.subarray(n * 45, (n + 1) * 45)]);
    };
    const ack = (n, window) => { const b = buf(); apdu.encodeSegmentAck(b, E.PduType.SEGMENT_ACK, 103, n, window); return bytes(b); };
    const request = unicast(confirmed(S.READ_PROPERTY, 103, (b2) => services.ReadProperty.encode(b2, O.DEVICE, DEVICE, P.OBJECT_LIST, E.ASN1_ARRAY_ALL), small));
    if (whole.length <= 45 || whole.length > 90) throw new Error('the object list should take two segments');
    vectors.push(`seg_whole_exchange;${[request, unicast(ack(0, 4)), unicast(ack(1, 4))].map(hex).join('+')};` +
        `s:${hex(unicast(segment(0, true)))} s:${hex(unicast(segment(1, false)))}`);
    // The same with the acks some clients send: by broadcast, with the server bit set.
    const broadcastAck = (n, window) => { const b = buf(); apdu.encodeSegmentAck(b, E.PduType.SEGMENT_ACK | E.PduSegAckBit.SERVER, 103, n, window); return bytes(b); };
    vectors.push(`seg_acks_by_broadcast;${[request, broadcast(broadcastAck(0, 4)), broadcast(broadcastAck(1, 4))].map(hex).join('+')};` +
        `s:${hex(unicast(segment(0, true)))} s:${hex(unicast(segment(1, false)))}`);
}

// Malformed requests and what the device answers
const raw = (s) => Buffer.from(s.replace(/ /g, ''), 'hex');
const rpHead = (invokeId) => Buffer.from([0x02, 0x05, invokeId, S.READ_PROPERTY]);
add('malformed_rp_missing_property', unicast(Buffer.concat([rpHead(110), raw('0c00000000')])), [['s', unicast(reject(110, E.RejectReason.MISSING_REQUIRED_PARAMETER))]]);
add('malformed_rp_extra_argument', unicast(Buffer.concat([rpHead(111), raw('0c00000000 1955 3901')])), [['s', unicast(reject(111, E.RejectReason.TOO_MANY_ARGUMENTS))]]);
add('malformed_rp_truncated_tag', unicast(Buffer.concat([rpHead(112), raw('0c000000')])), [['s', unicast(reject(112, E.RejectReason.INVALID_TAG))]]);
add('malformed_rp_application_tags', unicast(Buffer.concat([rpHead(113), raw('c400000000 9155')])), [['s', unicast(reject(113, E.RejectReason.INVALID_TAG))]]);
add('malformed_rp_huge_property', unicast(Buffer.concat([rpHead(114), raw('0c00000000 1c00400000')])), [['s', unicast(reject(114, E.RejectReason.PARAMETER_OUT_OF_RANGE))]]);
add('malformed_rpm_empty_list', unicast(raw('0205730e 0c00000000 1e1f')), [['s', unicast(reject(0x73, E.RejectReason.MISSING_REQUIRED_PARAMETER))]]);
add('malformed_rpm_unclosed', unicast(raw('020574 0e 0c00000000 1e0955')), [['s', unicast(reject(0x74, E.RejectReason.MISSING_REQUIRED_PARAMETER))]]);
add('malformed_wp_priority_zero', unicast(raw('020575 0f 0c00400000 1955 3e44 00000000 3f 4900')), [['s', unicast(reject(0x75, E.RejectReason.PARAMETER_OUT_OF_RANGE))]]);
add('malformed_wp_no_value', unicast(raw('020576 0f 0c00400000 1955 3e3f')), [['s', unicast(reject(0x76, E.RejectReason.MISSING_REQUIRED_PARAMETER))]]);
add('malformed_cov_lifetime_alone', unicast(raw('020577 05 0901 1c00000000 3964')), [['s', unicast(reject(0x77, E.RejectReason.MISSING_REQUIRED_PARAMETER))]]);
add('unrecognized_service', unicast(raw('020578 1a 0c00000000')), [['s', unicast(reject(0x78, E.RejectReason.UNRECOGNIZED_SERVICE))]]);
add('segmented_request', unicast(raw('0a0579 00 04 0c 0c00000000 1955')), [['s', unicast(abort(0x79, E.AbortReason.SEGMENTATION_NOT_SUPPORTED))]]);
add('malformed_who_is_half_range', broadcast(raw('1008 0901')), []);
add('unconfirmed_unknown_service', broadcast(raw('1005')), []);

// Link and network layer
const result = (code) => { const b = Buffer.alloc(6); bvlc.encode(b, E.BvlcResultPurpose.BVLC_RESULT, 6); b.writeUInt16BE(code, 4); return b; };
const bvlcOnly = (func, body) => { const h = Buffer.alloc(4); bvlc.encode(h, func, 4 + body.length); return Buffer.concat([h, body]); };
add('bbmd_register_foreign_device', bvlcOnly(E.BvlcResultPurpose.REGISTER_FOREIGN_DEVICE, raw('003c')), [['s', result(0x0030)]]);
add('bbmd_read_bdt', bvlcOnly(E.BvlcResultPurpose.READ_BROADCAST_DISTRIBUTION_TABLE, raw('')), [['s', result(0x0020)]]);
add('bbmd_distribute_broadcast', bvlcOnly(E.BvlcResultPurpose.DISTRIBUTE_BROADCAST_TO_NETWORK, raw('0100 1008')), [['s', result(0x0060)]]);
add('bvlc_length_mismatch', raw('810a000901001008'), []);
add('forwarded_who_is', frame(unconfirmed(U.WHO_IS, () => {}), { func: E.BvlcResultPurpose.FORWARDED_NPDU, origin: '10.1.2.3:47808' }), [['b', broadcast(iAm)]]);
add('forwarded_rp', frame(rp(120, AI0, P.PRESENT_VALUE), { func: E.BvlcResultPurpose.FORWARDED_NPDU, origin: '10.1.2.3:47808' }), [['o', unicast(rpAck(120, AI0, P.PRESENT_VALUE, real(21.5)))]]);
// A forwarded request gets one unsegmented answer at its origin, no subscription, and nothing at
// an origin that is no single host.
const forwarded = (a, origin = '10.1.2.3:47808') => frame(a, { func: E.BvlcResultPurpose.FORWARDED_NPDU, origin });
add('forwarded_rp_segmented', forwarded(confirmed(S.READ_PROPERTY, 123, (b) => services.ReadProperty.encode(b, O.DEVICE, DEVICE, P.OBJECT_LIST, E.ASN1_ARRAY_ALL), small)),
    [['o', unicast(abort(123, E.AbortReason.SEGMENTATION_NOT_SUPPORTED))]]);
add('forwarded_subscribe_cov', forwarded(confirmed(S.SUBSCRIBE_COV, 124, (b) => services.SubscribeCov.encode(b, 1, AI0, false, false, 0))),
    [['o', unicast(error(S.SUBSCRIBE_COV, 124, EC.SERVICES, ER.COV_SUBSCRIPTION_FAILED))]]);
add('forwarded_broadcast_origin', forwarded(rp(125, AI0, P.PRESENT_VALUE), '255.255.255.255:47808'), []);
add('forwarded_multicast_origin', forwarded(rp(126, AI0, P.PRESENT_VALUE), '224.0.0.1:47808'), []);
add('routed_rp', unicast(rp(121, AI0, P.PRESENT_VALUE), { control: E.NpduControlBit.EXPECTING_REPLY, source: { net: 5, adr: [0x21] } }),
    [['s', unicast(rpAck(121, AI0, P.PRESENT_VALUE, real(21.5)), { dest: { net: 5, adr: [0x21] }, hop: 255 })]]);
add('global_broadcast_who_is', frame(unconfirmed(U.WHO_IS, () => {}), { func: E.BvlcResultPurpose.ORIGINAL_BROADCAST_NPDU, dest: { net: 0xffff, adr: [] }, hop: 255 }), [['b', broadcast(iAm)]]);
add('other_network_ignored', unicast(rp(122, AI0, P.PRESENT_VALUE), { dest: { net: 7, adr: [0x01] }, hop: 255 }), []);
add('network_message_ignored', unicast(raw(''), { control: E.NpduControlBit.NETWORK_LAYER_MESSAGE }), []);

const header = `# BACnet/IP request and answer vectors: written by make_vectors.mjs, do not edit.\n`;
writeFileSync(join(here, 'vectors.txt'), header + vectors.join('\n') + '\n');
console.log(`${vectors.length} vectors`);
