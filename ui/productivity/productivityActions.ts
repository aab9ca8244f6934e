import type { Note } from './productivityState';

/** The model operations the panel uses; the productivity model itself fits. */
export interface ProductivityActions {
  addTask: (title: string, dueAt?: number) => void;
  toggleTask: (id: string) => void;
  removeTask: (id: string) => void;
  clearCompletedTasks: () => void;
  addNote: (title: string, content: string) => void;
  updateNote: (note: Note) => void;
  removeNote: (id: string) => void;
  addAgendaEvent: (title: string, startsAt: number, endsAt: number) => void;
}
