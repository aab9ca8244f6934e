/** The localiser's lookup; views fall back to the English text. */
export type Translate = (text: string) => string;

export const englishText: Translate = (text) => text;
