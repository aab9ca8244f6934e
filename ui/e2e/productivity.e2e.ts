import { expect, test } from './fixtures';
import { announcements, openTab, recordAnnouncements, useDefaultWorld } from './pill';

useDefaultWorld();

test('tasks, notes and events added in the panel survive a backup round trip into a fresh profile', async ({
  page,
  host,
  browser,
}) => {
  const panel = await openTab(page, host, 'Productivity module');
  const views = panel.getByRole('group', { name: 'Productivity' });

  // Tasks: add two, tick one off.
  const task = panel.getByRole('textbox', { name: 'Add task...' });
  await expect(panel.getByRole('button', { name: 'Add', exact: true })).toBeDisabled();
  await task.fill('  Write the quarterly report  ');
  await panel.getByRole('button', { name: 'Add', exact: true }).click();
  await task.fill('Book the train');
  await panel.getByRole('button', { name: 'Add', exact: true }).click();
  await panel.getByRole('checkbox', { name: 'Book the train' }).click();
  await expect(panel.getByRole('checkbox', { name: 'Book the train' })).toBeChecked();
  await expect(panel.getByRole('checkbox', { name: 'Write the quarterly report' })).not.toBeChecked();
  await expect(panel.getByText('2 tasks')).toBeVisible();

  // Notes.
  await views.getByRole('button', { name: 'Notes' }).click();
  await panel.getByRole('textbox', { name: 'Note title...' }).fill('Ideas');
  await panel.getByRole('textbox', { name: 'Write note...' }).fill('Try the new coffee place');
  await panel.getByRole('button', { name: 'Save note' }).click();
  await expect(panel.getByText('Try the new coffee place')).toBeVisible();

  // Agenda: an end before the start is refused, a valid event is listed.
  await views.getByRole('button', { name: 'Agenda' }).click();
  await panel.getByRole('textbox', { name: 'Event title...' }).fill('Dentist');
  await panel.getByLabel('Start time').fill('2031-05-04T09:00');
  await panel.getByLabel('End').fill('2031-05-04T08:00');
  await panel.getByRole('button', { name: 'Add event' }).click();
  await expect(panel.getByText('Pick a start and end time; end must be after start.')).toBeVisible();
  await panel.getByLabel('End').fill('2031-05-04T10:00');
  await panel.getByRole('button', { name: 'Add event' }).click();
  await expect(panel.getByText('Dentist')).toBeVisible();
  await expect(panel.getByText('Pick a start and end time; end must be after start.')).toHaveCount(0);

  await recordAnnouncements(page);
  await panel.getByRole('button', { name: 'Export' }).click();
  await expect.poll(() => announcements(page)).toContain('Productivity backup exported.');

  // A fresh profile (empty local storage) on the same host: nothing yet, then
  // preview and apply bring everything back.
  const fresh = await browser.newContext({ viewport: { width: 450, height: 350 } });
  const other = await fresh.newPage();
  try {
    const restored = await openTab(other, host, 'Productivity module');
    await expect(restored.getByText('No tasks yet.')).toBeVisible();
    await recordAnnouncements(other);
    await restored.getByRole('button', { name: 'Preview import' }).click();
    await expect.poll(() => announcements(other)).toContain('Backup preview valid, ready to apply.');
    await expect(restored.getByText('No tasks yet.')).toBeVisible();
    await restored.getByRole('button', { name: 'Apply import' }).click();
    await expect.poll(() => announcements(other)).toContain('Backup applied.');

    await expect(restored.getByRole('checkbox', { name: 'Book the train' })).toBeChecked();
    await expect(restored.getByRole('checkbox', { name: 'Write the quarterly report' })).not.toBeChecked();
    const otherViews = restored.getByRole('group', { name: 'Productivity' });
    await otherViews.getByRole('button', { name: 'Notes' }).click();
    await expect(restored.getByText('Try the new coffee place')).toBeVisible();
    await otherViews.getByRole('button', { name: 'Agenda' }).click();
    await expect(restored.getByText('Dentist')).toBeVisible();

    // What was imported is kept across a reload.
    await other.reload();
    const reloaded = await openTab(other, null, 'Productivity module');
    await expect(reloaded.getByRole('checkbox', { name: 'Book the train' })).toBeChecked();
  } finally {
    await fresh.close();
  }
});

test('removing a task takes a second press to confirm', async ({ page, host }) => {
  const panel = await openTab(page, host, 'Productivity module');
  await panel.getByRole('textbox', { name: 'Add task...' }).fill('Water the plants');
  await panel.getByRole('button', { name: 'Add', exact: true }).click();
  await panel.getByRole('button', { name: 'remove Water the plants' }).click();
  await expect(panel.getByRole('button', { name: 'confirm? Water the plants' })).toBeVisible();
  await panel.getByRole('button', { name: 'confirm? Water the plants' }).click();
  await expect(panel.getByText('No tasks yet.')).toBeVisible();
});
