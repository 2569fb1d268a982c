// JSON whose keys nobody fixed: a stored document's unknown fields, a payload
// read field by field, a report's extra facts. Read it as a JsonObject and check
// each field; build it as JsonFields.
import type { JsonObject } from './commandMap.generated';

export type { JsonObject };
export type JsonFields = { [key: string]: unknown };

export function isJsonObject(value: unknown): value is JsonObject {
  return value !== null && typeof value === 'object' && !Array.isArray(value);
}

// The fields of `fields` that are set: a key left undefined stays absent.
export function definedFields<T extends object>(fields: T): Partial<T> {
  return Object.fromEntries(Object.entries(fields).filter(([, value]) => value !== undefined)) as Partial<T>;
}
