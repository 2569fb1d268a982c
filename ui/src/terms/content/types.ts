export interface TermsSection {
  title: string;
  content: string;
}

export interface TermsContent {
  lastUpdated: string;
  sections: readonly TermsSection[];
}

export function terms(lastUpdated: string, pairs: readonly (readonly [string, string])[]): TermsContent {
  return { lastUpdated, sections: pairs.map(([title, content]) => ({ title, content })) };
}
